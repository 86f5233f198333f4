#pragma once
// A quor that the build put somewhere else (installed, or unpacked from the package) against the
// build's own: run in the folder of the demo beside it, it records the demo's first pictures
// byte for byte as the built quor records the build's demo.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "inf_tool.h"

namespace quor::test {

// Records with `program` in `demo`, and with the built quor in the build folder, into folders
// of `scratch`, and compares the pictures.
inline void expect_records_as_the_build_does(const std::filesystem::path& program,
                                             const std::filesystem::path& demo,
                                             const std::filesystem::path& scratch) {
  const auto record = [](const std::filesystem::path& folder, const std::filesystem::path& quor,
                         const std::filesystem::path& out) {
    return std::system(("cd " + quoted(folder.string()) + " && " + quoted(quor.string()) +
                        " --record " + quoted(out.string()) + " --frames 3 --quiet </dev/null")
                           .c_str());
  };
  ASSERT_EQ(record(demo, program, scratch / "copy"), 0) << program;
  ASSERT_EQ(record(QUOR_BUILD_DIR, QUOR_BINARY, scratch / "built"), 0);
  for (const char* name : {"frame-00001.png", "frame-00002.png", "frame-00003.png"}) {
    const auto picture = read_file_bytes(scratch / "copy" / name);
    EXPECT_FALSE(picture.empty()) << name;
    EXPECT_EQ(picture, read_file_bytes(scratch / "built" / name)) << name;
  }
}

}  // namespace quor::test
