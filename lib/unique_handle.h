#pragma once
// One owner for every kind of system handle (file, process, pipe, registry key, GDI object, ...): the handle
// is closed exactly once, on every path, by the close function the owner's type names.
#include <cstdint>
#include <type_traits>
#include <utility>

/// Owns one handle and closes it with Close when the owner goes or takes another handle. Invalid is the
/// value that means "no handle" (0 for most kinds; all bits set for a file from CreateFile). Handle may be
/// void* for the system's HANDLE, so that a header can hold an owner without <windows.h>.
template <class Handle, auto Close, std::uintptr_t Invalid = 0>
class UniqueHandle {
 public:
  UniqueHandle() = default;
  explicit UniqueHandle(Handle handle) : handle_(handle) {}
  ~UniqueHandle() { Reset(); }
  UniqueHandle(UniqueHandle&& other) noexcept : handle_(other.Release()) {}
  UniqueHandle& operator=(UniqueHandle&& other) noexcept {
    if (this != &other) Reset(other.Release());
    return *this;
  }

  /// The value that means "no handle".
  static Handle None() {
    if constexpr (std::is_pointer_v<Handle>) {
      return reinterpret_cast<Handle>(Invalid);
    } else {
      return static_cast<Handle>(Invalid);
    }
  }

  Handle get() const { return handle_; }
  explicit operator bool() const { return handle_ != None(); }

  /// Closes the handle held, if any, and holds `handle` instead.
  void Reset(Handle handle = None()) {
    Handle old = std::exchange(handle_, handle);
    if (old != None()) Close(old);
  }

  /// Gives the handle up without closing it.
  Handle Release() { return std::exchange(handle_, None()); }

  /// Closes the handle held and returns where a system call can store a new one (its out-parameter).
  Handle* Put() {
    Reset();
    return &handle_;
  }

 private:
  Handle handle_ = None();
};

/// The value the system's INVALID_HANDLE_VALUE has, as a number.
inline constexpr std::uintptr_t kInvalidHandleValue = ~std::uintptr_t{0};

/// Closes a kernel handle (CloseHandle). It lives in uLib so that a header can name an owner of a file,
/// process, thread, pipe or event without <windows.h>.
void CloseKernelHandle(void* handle);
/// Ends a file search (FindClose), for the same reason.
void CloseFileSearch(void* handle);

/// A process, thread, pipe, event or snapshot: null when empty.
using KernelHandle = UniqueHandle<void*, &CloseKernelHandle>;
/// A file opened with CreateFile: INVALID_HANDLE_VALUE when empty.
using FileHandle = UniqueHandle<void*, &CloseKernelHandle, kInvalidHandleValue>;
/// A file search from FindFirstFile: INVALID_HANDLE_VALUE when empty.
using SearchHandle = UniqueHandle<void*, &CloseFileSearch, kInvalidHandleValue>;
