/*
 * Gives a test a temporary folder, runs the program inside it through the shell, and decodes the
 * PNG files it leaves. The folder lives exactly as long as its ScratchFolder object, so output
 * must be read before that goes out of scope. Standard error passes through a file in the same
 * folder, which is removed before the result is returned.
 */
#pragma once
// Running the quor program in a scratch folder of its own, for end-to-end tests.

#include <gtest/gtest.h>
#include <png.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace quor::test {

class ScratchFolder {
 public:
  ScratchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "quor-test-XXXXXX").string();
    // mkdtemp creates the folder and replaces the X's in place, hence the writable string.
    path_ = mkdtemp(pattern.data());
  }
  ~ScratchFolder() { std::filesystem::remove_all(path_); }
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

struct RunResult {
  int exit_code;
  std::string error_output;
};

// Runs `prefix quor arguments` through the shell in `folder`, standard error to a file.
inline RunResult run_quor(const ScratchFolder& folder, const std::string& arguments,
                          const std::string& prefix = "") {
  const std::filesystem::path errors = folder / "stderr.txt";
  const std::string command = "cd '" + folder.path().string() + "' && " + prefix + " '" +
                              QUOR_BINARY + "' " + arguments + " 2>'" + errors.string() + "'";
  const int status = std::system(command.c_str());
  std::ifstream in(errors);
  std::stringstream text;
  text << in.rdbuf();
  std::filesystem::remove(errors);
  // -1 stands for a shell that did not exit normally.
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, text.str()};
}

// A PNG's pixels as 0xRRGGBB, row by row.
inline std::vector<std::uint32_t> png_colours(const std::filesystem::path& file) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, file.c_str())) {
    ADD_FAILURE() << file << ": " << image.message;
    return {};
  }
  image.format = PNG_FORMAT_RGB;
  // PNG_IMAGE_SIZE depends on the format, so that must be set first; RGB makes libpng expand
  // palette images to three bytes a pixel.
  std::vector<unsigned char> rgb(PNG_IMAGE_SIZE(image));
  png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr);
  std::vector<std::uint32_t> colours(rgb.size() / 3);
  for (std::size_t i = 0; i < colours.size(); ++i) {
    // Bytes 0x12, 0x34, 0x56 become 0x123456.
    colours[i] =
        static_cast<std::uint32_t>(rgb[3 * i]) << 16 | rgb[3 * i + 1] << 8 | rgb[3 * i + 2];
  }
  return colours;
}

}  // namespace quor::test
