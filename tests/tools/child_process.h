#pragma once
// A child process that a test watches while it runs: its output comes through pipes, its
// memory can be limited, it can be held at its first lines of output, and it is killed
// when it hangs.

#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "support/run_process.h"

namespace zar::testing {

// Whether this build (and so the zar binary built with it) uses AddressSanitizer, whose
// shadow memory never fits under a limit of the address space.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kAddressSanitizer = true;
#else
inline constexpr bool kAddressSanitizer = false;
#endif
#else
inline constexpr bool kAddressSanitizer = false;
#endif

struct TChildOptions {
  // Megabytes the child may use, 0 for no limit: its address space (RLIMIT_AS), or under
  // AddressSanitizer its resident memory and its largest single allocation. Going past
  // the limit ends the child with an error report instead of a normal result.
  int MemoryLimitMb = 0;
  // When set, the child can write only this many bytes to its standard output until
  // Finish() reads it; its next write blocks there, holding it at a known point.
  std::optional<size_t> StdoutRoom;
  // Descriptors the child may hold open (RLIMIT_NOFILE), 0 for the test's own limit.
  int OpenFilesLimit = 0;
  // A child still running after this long is killed, and the test fails.
  std::chrono::seconds Timeout{120};
};

class TChild {
 public:
  TChild(const std::string& program, const std::vector<std::string>& args, const std::filesystem::path& workDir,
         const TChildOptions& options = {})
      : timeout_(options.Timeout) {
    int out[2];
    int err[2];
    if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0) {
      ADD_FAILURE() << "pipe: " << std::strerror(errno);
      return;
    }
    if (options.StdoutRoom) Prefill(out[1], *options.StdoutRoom);

    // Everything the child needs is made before fork: after it only system calls run.
    std::vector<std::string> all{program};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
      if (std::strncmp(*e, "ASAN_OPTIONS=", 13) != 0) env.emplace_back(*e);
    }
    const char* asan = std::getenv("ASAN_OPTIONS");
    std::string asanOptions = "ASAN_OPTIONS=" + std::string(asan != nullptr ? asan : "");
    if (kAddressSanitizer && options.MemoryLimitMb > 0) {
      const std::string mb = std::to_string(options.MemoryLimitMb);
      asanOptions += ":hard_rss_limit_mb=" + mb + ":max_allocation_size_mb=" + mb;
    }
    env.push_back(asanOptions);
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    const std::string dir = workDir.string();
    const rlim_t limit = static_cast<rlim_t>(options.MemoryLimitMb) << 20;
    const bool limitAddressSpace = !kAddressSanitizer && options.MemoryLimitMb > 0;
    const int openFiles = options.OpenFilesLimit;

    pid_ = ::fork();
    if (pid_ == 0) {
      const int in = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
      if (in < 0 || ::dup2(in, 0) < 0 || ::dup2(out[1], 1) < 0 || ::dup2(err[1], 2) < 0 || ::chdir(dir.c_str()) != 0)
        ::_exit(126);
      const rlimit cap{limit, limit};
      if (limitAddressSpace && ::setrlimit(RLIMIT_AS, &cap) != 0) ::_exit(126);
      const rlimit files{static_cast<rlim_t>(openFiles), static_cast<rlim_t>(openFiles)};
      if (openFiles > 0 && ::setrlimit(RLIMIT_NOFILE, &files) != 0) ::_exit(126);
      ::execve(program.c_str(), argv.data(), envp.data());
      ::_exit(127);
    }
    ::close(out[1]);
    ::close(err[1]);
    out_ = out[0];
    err_ = err[0];
    if (pid_ < 0) ADD_FAILURE() << "fork: " << std::strerror(errno);
  }

  ~TChild() {
    if (pid_ > 0 && !Ended()) {
      ::kill(pid_, SIGKILL);
      Reap(0);
    }
    if (out_ >= 0) ::close(out_);
    if (err_ >= 0) ::close(err_);
  }
  TChild(const TChild&) = delete;
  TChild& operator=(const TChild&) = delete;

  // Sends the child a signal, as a user or the system would.
  void Signal(int signal) const {
    if (pid_ > 0) ::kill(pid_, signal);
  }

  // Whether the child's main thread waits in a write to its standard output: the hold that
  // StdoutRoom sets up has been reached. Files the child writes ahead of their turn exist
  // before it, so this, not a file, tells that it got there.
  bool HeldWritingStdout() const {
    std::ifstream call("/proc/" + std::to_string(pid_) + "/syscall");
    long number = -1;
    std::string fd;
    call >> number >> fd;
    return number == SYS_write && fd == "0x1";
  }

  // Whether the child has ended; does not wait.
  bool Ended() {
    if (pid_ <= 0 || reaped_) return true;
    return Reap(WNOHANG);
  }

  // Reads the output to its end and waits for the child. Its standard output comes
  // without the bytes that held it back.
  TProcessResult Finish() {
    TProcessResult result;
    const auto deadline = std::chrono::steady_clock::now() + timeout_;
    bool killed = false;
    // Until the child has ended: a program it started may keep the pipes open after it.
    while (!Ended()) {
      if (!killed && std::chrono::steady_clock::now() > deadline) {
        ADD_FAILURE() << "the child hung and was killed; output so far: " << result.Out << result.Err;
        ::kill(pid_, SIGKILL);
        killed = true;
      }
      pollfd fds[2] = {{out_, POLLIN, 0}, {err_, POLLIN, 0}};
      if (::poll(fds, 2, 20) > 0) {
        if (fds[0].revents != 0) ReadSome(out_, result.Out);
        if (fds[1].revents != 0) ReadSome(err_, result.Err);
      }
    }
    ::fcntl(out_, F_SETFL, O_NONBLOCK);
    ::fcntl(err_, F_SETFL, O_NONBLOCK);
    while (ReadSome(out_, result.Out)) {
    }
    while (ReadSome(err_, result.Err)) {
    }
    if (WIFEXITED(status_)) result.ExitCode = WEXITSTATUS(status_);
    if (result.Out.size() >= prefill_) result.Out.erase(0, prefill_);
    return result;
  }

 private:
  // Shrinks the pipe to its least size and fills it up to room bytes.
  void Prefill(int writeEnd, size_t room) {
    ::fcntl(writeEnd, F_SETPIPE_SZ, 4096);
    const int capacity = ::fcntl(writeEnd, F_GETPIPE_SZ);
    if (capacity < 0 || static_cast<size_t>(capacity) < room) {
      ADD_FAILURE() << "a pipe of " << capacity << " bytes cannot leave room for " << room;
      return;
    }
    prefill_ = static_cast<size_t>(capacity) - room;
    const std::string filler(prefill_, '#');
    if (::write(writeEnd, filler.data(), filler.size()) != static_cast<ssize_t>(filler.size()))
      ADD_FAILURE() << "cannot fill the pipe";
  }

  static bool ReadSome(int fd, std::string& into) {
    char buffer[65536];
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got <= 0) return false;
    into.append(buffer, static_cast<size_t>(got));
    return true;
  }

  bool Reap(int flags) {
    pid_t done = 0;
    do {
      done = ::waitpid(pid_, &status_, flags);
    } while (done < 0 && errno == EINTR);
    if (done == pid_ || done < 0) reaped_ = true;
    return reaped_;
  }

  pid_t pid_ = -1;
  int out_ = -1;
  int err_ = -1;
  size_t prefill_ = 0;
  int status_ = 0;
  bool reaped_ = false;
  std::chrono::seconds timeout_;
};

}  // namespace zar::testing
