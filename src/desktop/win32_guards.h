#pragma once
// Owners for the Windows resources of the desktop layer: COM on a thread, a COM
// interface, an open registry key. Windows only (brings windows.h in).

#include <objbase.h>
#include <windows.h>

#include <utility>

namespace zar::win32 {

// COM on the calling thread for the guard's life. A thread that has COM already, in
// either model, keeps it: the guard then only balances its own call.
class TComInit {
 public:
  TComInit() noexcept {
    const HRESULT result = ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    // S_FALSE (already there in this model) counts and must be balanced as well;
    // RPC_E_CHANGED_MODE means COM is there in the other model, usable as it is.
    owns_ = SUCCEEDED(result);
  }
  ~TComInit() {
    if (owns_) ::CoUninitialize();
  }
  TComInit(const TComInit&) = delete;
  TComInit& operator=(const TComInit&) = delete;

 private:
  bool owns_ = false;
};

// One reference to a COM interface, released with the owner.
template <typename T>
class TComPtr {
 public:
  TComPtr() noexcept = default;
  ~TComPtr() { Reset(); }
  TComPtr(TComPtr&& other) noexcept : ptr_(std::exchange(other.ptr_, nullptr)) {}
  TComPtr& operator=(TComPtr&& other) noexcept {
    if (this != &other) {
      Reset();
      ptr_ = std::exchange(other.ptr_, nullptr);
    }
    return *this;
  }
  TComPtr(const TComPtr&) = delete;
  TComPtr& operator=(const TComPtr&) = delete;

  T* Get() const noexcept { return ptr_; }
  T* operator->() const noexcept { return ptr_; }
  explicit operator bool() const noexcept { return ptr_ != nullptr; }
  // The place a creating call writes the new reference to; anything held is released first.
  void** PutVoid() noexcept {
    Reset();
    return reinterpret_cast<void**>(&ptr_);
  }
  void Reset() noexcept {
    if (ptr_ != nullptr) std::exchange(ptr_, nullptr)->Release();
  }

 private:
  T* ptr_ = nullptr;
};

// An open registry key, closed with the owner.
class TRegKey {
 public:
  TRegKey() noexcept = default;
  ~TRegKey() {
    if (key_ != nullptr) ::RegCloseKey(key_);
  }
  TRegKey(const TRegKey&) = delete;
  TRegKey& operator=(const TRegKey&) = delete;

  HKEY Get() const noexcept { return key_; }
  // The place an opening call writes the key to; the guard must hold none yet.
  HKEY* Put() noexcept { return &key_; }

 private:
  HKEY key_ = nullptr;
};

}  // namespace zar::win32
