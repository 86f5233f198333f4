/*
 * Runs quor-inf through the shell and hands tests its exit code and output, with helpers to set up
 * and read back files. run_inf passes its arguments to run_program, which quotes them, sends both
 * streams into .out and .err in the scratch folder and reads these into a ToolRun. Each run in a
 * folder overwrites the two files, so earlier output survives only in its ToolRun. Files are read
 * and written in binary mode, so tests can compare exact bytes.
 */
#pragma once
// Running quor-inf from tests: a scratch folder per test and the tool's exit code and output.

#include <sys/wait.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "resource_file.h"

namespace quor::test {

struct ToolRun {
  // The program's exit code, or -1 when the shell itself did not exit normally.
  int exit_code;
  std::string out;
  std::string err;
};

// A file that is missing or cannot be opened reads as an empty string, not as an error.
inline std::string read_file_text(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline std::vector<std::uint8_t> read_file_bytes(const std::filesystem::path& path) {
  const std::string text = read_file_text(path);
  return std::vector<std::uint8_t>(text.begin(), text.end());
}

// Replaces an existing file but makes no folders. The stream closes at the end of the statement,
// so a program started next sees the text.
inline void write_file(const std::filesystem::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

inline void write_file(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

inline std::string quoted(const std::string& arg) {
  std::string q = "'";
  // A single quote cannot stand inside single quotes, so it closes them, adds an escaped quote and
  // opens them again: it's becomes 'it'\''s'.
  for (char c : arg) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// Runs program with args, its output caught in files of scratch.
inline ToolRun run_program(const std::string& program, const std::vector<std::string>& args,
                           const ScratchFolder& scratch) {
  std::string command = quoted(program);
  for (const std::string& arg : args) command += " " + quoted(arg);
  const auto out = scratch / ".out";
  const auto err = scratch / ".err";
  command += " >" + quoted(out.string()) + " 2>" + quoted(err.string());
  const int status = std::system(command.c_str());
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, read_file_text(out), read_file_text(err)};
}

inline ToolRun run_inf(const std::vector<std::string>& args, const ScratchFolder& scratch) {
  return run_program(QUOR_INF_BINARY, args, scratch);
}

inline std::string content_file(const std::string& name) {
  return std::string(QUOR_TEST_DIR) + "/../content/" + name;
}

// Builds the default content into path.
inline ToolRun build_default(const std::filesystem::path& path, const ScratchFolder& scratch) {
  return run_inf({"build", "--text", content_file("crawl.txt"), "--message-file",
                  content_file("message.txt"), "--font", content_file("font.txt"), "--plane",
                  content_file("plane.conf"), "-o", path.string()},
                 scratch);
}

}  // namespace quor::test
