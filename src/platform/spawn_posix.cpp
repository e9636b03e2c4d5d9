#include "platform/spawn.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <thread>

extern char** environ;

namespace zar {

namespace {

// Owns one of posix_spawn's objects from its init to its destroy; Ok() is false when the
// init failed, and then nothing is destroyed.
template <typename T, int (*Init)(T*), int (*Destroy)(T*)>
class TSpawnObject {
 public:
  TSpawnObject() { ok_ = Init(&object_) == 0; }
  ~TSpawnObject() {
    if (ok_) Destroy(&object_);
  }
  TSpawnObject(const TSpawnObject&) = delete;
  TSpawnObject& operator=(const TSpawnObject&) = delete;

  bool Ok() const { return ok_; }
  T* Get() { return &object_; }

 private:
  T object_{};
  bool ok_ = false;
};

using TSpawnActions =
    TSpawnObject<posix_spawn_file_actions_t, posix_spawn_file_actions_init, posix_spawn_file_actions_destroy>;
using TSpawnAttr = TSpawnObject<posix_spawnattr_t, posix_spawnattr_init, posix_spawnattr_destroy>;

void ReapWhenDone(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
}

}  // namespace

bool SpawnDetached(const std::vector<std::string>& args, bool searchPath) {
  if (args.empty() || args.front().empty()) return false;

  TSpawnActions actions;
  if (!actions.Ok() || posix_spawn_file_actions_addopen(actions.Get(), 0, "/dev/null", O_RDONLY, 0) != 0 ||
      posix_spawn_file_actions_addopen(actions.Get(), 1, "/dev/null", O_WRONLY, 0) != 0)
    return false;

  // The wizard's own signal set-up (an ignored SIGPIPE, blocked signals) is no business
  // of the program it starts.
  sigset_t empty;
  sigset_t defaults;
  sigemptyset(&empty);
  sigemptyset(&defaults);
  for (const int signal : {SIGPIPE, SIGCHLD, SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGUSR1, SIGUSR2, SIGALRM})
    sigaddset(&defaults, signal);
  TSpawnAttr attr;
  if (!attr.Ok() || posix_spawnattr_setflags(attr.Get(), POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF) != 0 ||
      posix_spawnattr_setsigmask(attr.Get(), &empty) != 0 || posix_spawnattr_setsigdefault(attr.Get(), &defaults) != 0)
    return false;

  std::vector<char*> argv;
  argv.reserve(args.size() + 1);
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);

  pid_t pid = 0;
  const int rc = searchPath ? posix_spawnp(&pid, argv[0], actions.Get(), attr.Get(), argv.data(), environ)
                            : posix_spawn(&pid, argv[0], actions.Get(), attr.Get(), argv.data(), environ);
  if (rc != 0) return false;
  // The child belongs to its own session but is still ours to reap; a thread that waits
  // for just this pid keeps it from lingering as a zombie without blocking the caller.
  std::thread(ReapWhenDone, pid).detach();
  return true;
}

TProgramEnd RunProgram(const std::vector<std::string>& args) {
  TProgramEnd end;
  if (args.empty() || args.front().empty()) {
    end.ReasonCode = ENOENT;
    return end;
  }
  // The signals this program waits for are blocked first, so that none is lost between
  // the start and the wait; the child starts with none blocked and every one at its default.
  sigset_t waited;
  sigemptyset(&waited);
  for (const int signal : {SIGCHLD, SIGINT, SIGQUIT, SIGTERM, SIGHUP}) sigaddset(&waited, signal);
  sigset_t previous;
  pthread_sigmask(SIG_BLOCK, &waited, &previous);
  sigset_t empty;
  sigemptyset(&empty);
  sigset_t defaults;
  sigemptyset(&defaults);
  for (const int signal : {SIGPIPE, SIGCHLD, SIGHUP, SIGINT, SIGQUIT, SIGTERM}) sigaddset(&defaults, signal);
  TSpawnAttr attr;
  std::vector<char*> argv;
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  int rc = EINVAL;
  if (attr.Ok() && posix_spawnattr_setflags(attr.Get(), POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF) == 0 &&
      posix_spawnattr_setsigmask(attr.Get(), &empty) == 0 && posix_spawnattr_setsigdefault(attr.Get(), &defaults) == 0)
    rc = posix_spawn(&pid, argv[0], nullptr, attr.Get(), argv.data(), environ);
  if (rc != 0) {
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    end.ReasonCode = rc;
    return end;
  }
  int status = 0;
  for (;;) {
    const pid_t ended = ::waitpid(pid, &status, WNOHANG);
    if (ended == pid) break;
    if (ended < 0 && errno != EINTR) {
      status = 0;
      break;
    }
    siginfo_t info{};
    if (sigwaitinfo(&waited, &info) < 0) continue;
    // A terminal's Ctrl+C and Ctrl+\ reached the child already; a signal sent to this
    // program alone is meant for the work the child does.
    if (info.si_signo == SIGTERM || info.si_signo == SIGHUP) ::kill(pid, info.si_signo);
  }
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  end.Started = true;
  end.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : WIFSIGNALED(status) ? 128 + WTERMSIG(status) : 1;
  return end;
}

}  // namespace zar
