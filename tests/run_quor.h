#pragma once
// Runs the quor binary in a folder, for end-to-end tests.

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

struct RunResult {
  int exit_code;
  std::string err;
};

// args is passed to the shell as it stands; stderr is captured. prefix goes before the
// program: variables for its environment, or shell commands ending in ';'.
inline RunResult run_quor(const std::filesystem::path& folder, const std::string& args,
                          const std::string& prefix = "") {
  const auto err_file = folder / "stderr.txt";
  const std::string command = "cd '" + folder.string() + "' && " + prefix + " '" + QUOR_BINARY +
                              "' " + args + " </dev/null 2>'" + err_file.string() + "'";
  const int status = std::system(command.c_str());
  std::ifstream in(err_file);
  std::stringstream err;
  err << in.rdbuf();
  std::filesystem::remove(err_file);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status), err.str()};
}

// A fresh, empty folder for one test.
inline std::filesystem::path test_folder(const std::string& name) {
  auto folder = std::filesystem::temp_directory_path() /
                ("quor-test-" + name + "-" + std::to_string(::getpid()));
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  return folder;
}
