#pragma once
// Objects that cost more to make than to use once (an inflater with its buffers), kept from
// one user to the next: the pool holds as many as were in use at the same time.

#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/thread_sync.h"

namespace zar {

template <typename T>
class TReusePool {
 public:
  // One kept from before, or a new one made of args.
  template <typename... TArgs>
  std::unique_ptr<T> Take(TArgs&&... args) {
    {
      std::lock_guard lock(mutex_);
      if (!free_.empty()) {
        std::unique_ptr<T> taken = std::move(free_.back());
        free_.pop_back();
        return taken;
      }
    }
    return std::make_unique<T>(std::forward<TArgs>(args)...);
  }
  void Give(std::unique_ptr<T> object) {
    std::lock_guard lock(mutex_);
    free_.push_back(std::move(object));
  }

 private:
  TMutex mutex_;
  std::vector<std::unique_ptr<T>> free_;
};

}  // namespace zar
