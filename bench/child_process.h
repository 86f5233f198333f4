#pragma once
// Programs that benchmarks time from the outside: started with posix_spawn, their output
// nowhere; timed by their processor time, or on the monotonic clock from just before the start.

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <vector>

extern char** environ;

namespace quor::bench {

using Clock = std::chrono::steady_clock;

// Starts argv[0] (a path) with `extra_environment` ("NAME=value") added to ours.
inline pid_t start_child(const std::vector<std::string>& argv,
                         const std::vector<std::string>& extra_environment = {}) {
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  std::vector<char*> env;
  for (char** e = environ; *e != nullptr; ++e) env.push_back(*e);
  for (const std::string& e : extra_environment) env.push_back(const_cast<char*>(e.c_str()));
  env.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int error = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), env.data());
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) throw std::runtime_error("cannot start " + argv[0]);
  return pid;
}

// Waits for the child; throws unless it exited with 0.
inline void wait_for_success(pid_t pid, const std::string& name) {
  int status = 0;
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) throw std::runtime_error(name + " failed");
}

// The processor time (user and system) of a run that must succeed.
inline double run_cpu_seconds(const std::vector<std::string>& argv) {
  const pid_t pid = start_child(argv);
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) throw std::runtime_error(argv[0] + " failed");
  auto seconds = [](const timeval& t) {
    return static_cast<double>(t.tv_sec) + 1e-6 * static_cast<double>(t.tv_usec);
  };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Seconds from just before the start to the end of a run that must succeed.
inline double run_seconds(const std::vector<std::string>& argv) {
  const auto start = Clock::now();
  wait_for_success(start_child(argv), argv[0]);
  return std::chrono::duration<double>(Clock::now() - start).count();
}

}  // namespace quor::bench
