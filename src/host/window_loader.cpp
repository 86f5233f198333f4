/*
 * Finds the window's shared object on disk, opens it and calls its entry point; a step that fails
 * ends in std::runtime_error.
 */
#include "host/window_loader.h"

#include <dlfcn.h>

#include <filesystem>
#include <stdexcept>
#include <string>

namespace quor::host {

namespace {

[[noreturn]] void cannot_load(const std::string& what) {
  throw std::runtime_error("cannot load the window: " + what);
}

std::filesystem::path window_object_path() {
  std::error_code error;
  // The link names the program's real file, so starting it through a symbolic link still finds its
  // neighbours.
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) cannot_load("cannot find the running program: " + error.message());
  const std::filesystem::path beside = program.parent_path() / window_object;
  const std::filesystem::path installed =
      (program.parent_path() / QUOR_WINDOW_DIR_FROM_PROGRAM / window_object).lexically_normal();
  for (const auto& path : {beside, installed}) {
    // With an error code passed, a path that cannot be examined counts as absent instead of
    // throwing.
    if (std::filesystem::exists(path, error)) return path;
  }
  cannot_load(std::string(window_object) + " is neither in " + beside.parent_path().string() +
              " nor in " + installed.parent_path().string());
}

}  // namespace

int play_in_loaded_window(const Options& options, std::span<const Byte> resource_file) {
  const std::filesystem::path path = window_object_path();
  // Kept loaded to the end of the process: SDL may leave handlers behind after SDL_Quit.
  void* object = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  // RTLD_NOW binds the symbols at load, so an unresolved one fails here and not in mid-run.
  if (object == nullptr) cannot_load(dlerror());
  const auto play = reinterpret_cast<PlayInWindow>(dlsym(object, window_entry));
  if (play == nullptr) cannot_load(dlerror());
  return play(options, resource_file);
}

}  // namespace quor::host
