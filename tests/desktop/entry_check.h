#pragma once
// Checks on written desktop entries: the freedesktop validator, and reading an entry back.

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "desktop/desktop_entry.h"
#include "platform/atomic_file.h"
#include "platform/file_system.h"

extern char** environ;

namespace zar::testing {

// desktop-file-validate's verdict on path: empty when the entry is valid, else what it
// printed (or why it could not run).
inline std::string ValidatorComplaints(const std::string& path) {
  int pipeFds[2];
  if (::pipe2(pipeFds, O_CLOEXEC) != 0) return "no pipe";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 2);
  const std::string program = "/usr/bin/desktop-file-validate";
  char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>(path.c_str()), nullptr};
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipeFds[1]);
  std::string output;
  char buffer[4096];
  for (ssize_t got; (got = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;) output.append(buffer, static_cast<size_t>(got));
  ::close(pipeFds[0]);
  if (rc != 0) return "cannot run " + program;
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0 && output.empty()) return {};
  return output.empty() ? "exit status " + std::to_string(status) : output;
}

#define EXPECT_VALID_ENTRY(path) EXPECT_EQ(::zar::testing::ValidatorComplaints(path), "") << (path)

// The entry in the file at path, read back through its keys.
inline TDesktopEntry ReadEntry(const std::string& path) {
  const std::string text = ReadFileBytes(path);
  TDesktopEntry entry;
  entry.Name = UnescapeEntryValue(FindEntryValue(text, "Name").value_or(""));
  entry.Exec = SplitExecArguments(UnescapeEntryValue(FindEntryValue(text, "Exec").value_or(""))).value_or(
      std::vector<std::string>{"<unreadable Exec>"});
  entry.Path = UnescapeEntryValue(FindEntryValue(text, "Path").value_or(""));
  entry.Autostart = FindEntryValue(text, "X-GNOME-Autostart-enabled") == "true";
  return entry;
}

// Polls until done() holds or about ten seconds have passed; the result of done().
inline bool WaitFor(const std::function<bool()>& done) {
  for (int i = 0; i < 1000; ++i) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return done();
}

}  // namespace zar::testing
