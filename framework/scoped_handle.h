/*
 * Closes Windows handles when their owner goes out of scope, with a class for each kind because
 * each needs its own closing call. Copying is deleted, as two owners would close the same handle
 * twice; where moving is offered, it leaves the source empty. Get only lends the handle.
 */
#pragma once

#include <windows.h>

#include <utility>

// Owns a kernel handle; both null and INVALID_HANDLE_VALUE mean "none".
class ScopedHandle {
 public:
  ScopedHandle() = default;
  explicit ScopedHandle(HANDLE handle) : handle_(handle) {}
  ScopedHandle(ScopedHandle&& other) noexcept : handle_(other.Release()) {}
  ScopedHandle& operator=(ScopedHandle&& other) noexcept {
    // Release empties the source before Reset looks at the old handle, so moving an object onto
    // itself keeps its handle open.
    Reset(other.Release());
    return *this;
  }
  ScopedHandle(const ScopedHandle&) = delete;
  ScopedHandle& operator=(const ScopedHandle&) = delete;
  ~ScopedHandle() { Reset(); }

  bool IsValid() const { return handle_ != nullptr && handle_ != INVALID_HANDLE_VALUE; }
  HANDLE Get() const { return handle_; }
  HANDLE Release() { return std::exchange(handle_, nullptr); }
  void Reset(HANDLE handle = nullptr) {
    if (IsValid()) CloseHandle(handle_);
    handle_ = handle;
  }

 private:
  HANDLE handle_ = nullptr;
};

// Owns a file search handle.
class ScopedFindHandle {
 public:
  explicit ScopedFindHandle(HANDLE handle) : handle_(handle) {}
  ScopedFindHandle(const ScopedFindHandle&) = delete;
  ScopedFindHandle& operator=(const ScopedFindHandle&) = delete;
  ~ScopedFindHandle() {
    if (IsValid()) FindClose(handle_);
  }

  // FindFirstFileW reports failure with INVALID_HANDLE_VALUE, not with null.
  bool IsValid() const { return handle_ != INVALID_HANDLE_VALUE; }
  HANDLE Get() const { return handle_; }

 private:
  HANDLE handle_;
};

// Owns an open registry key. Close() reports the result for callers that
// must know it; otherwise the destructor closes the key.
class ScopedRegKey {
 public:
  ScopedRegKey() = default;
  explicit ScopedRegKey(HKEY key) : key_(key) {}
  ScopedRegKey(ScopedRegKey&& other) noexcept : key_(std::exchange(other.key_, nullptr)) {}
  ScopedRegKey(const ScopedRegKey&) = delete;
  ScopedRegKey& operator=(const ScopedRegKey&) = delete;
  ~ScopedRegKey() { Close(); }

  HKEY Get() const { return key_; }
  // Lends the address for a registry call to fill. A key already held is closed first, since
  // overwriting it would leak it.
  HKEY* Receive() {
    Close();
    return &key_;
  }
  LONG Close() {
    if (!key_) return ERROR_SUCCESS;
    // The member is cleared before the call, so the destructor does not close the key again even
    // when RegCloseKey returns an error.
    return RegCloseKey(std::exchange(key_, nullptr));
  }

 private:
  HKEY key_ = nullptr;
};
