#pragma once
// Waiting for what a detached program does on its own time.

#include <chrono>
#include <functional>
#include <thread>

namespace zar::testing {

// Polls until done() holds or about ten seconds have passed; the result of done().
inline bool WaitFor(const std::function<bool()>& done) {
  for (int i = 0; i < 1000; ++i) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return done();
}

}  // namespace zar::testing
