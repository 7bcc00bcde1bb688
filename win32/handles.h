// Owners of the system's handles, written once: each closes or frees what it
// holds when it goes away, so no code path closes a handle by hand.
#pragma once

#include <utility>

#include "win32/win32_api.h"

namespace orvex::win32 {

// Owns one handle and gives it back with `Free` when replaced or destroyed.
template <typename Handle, auto Free>
class Unique {
  static constexpr Handle Empty{};

 public:
  Unique() = default;
  explicit Unique(Handle handle) : handle_(handle) {}
  Unique(Unique&& other) noexcept : handle_(std::exchange(other.handle_, Empty)) {}
  Unique& operator=(Unique&& other) noexcept {
    if (this != &other) Reset(std::exchange(other.handle_, Empty));
    return *this;
  }
  Unique(const Unique&) = delete;
  Unique& operator=(const Unique&) = delete;
  ~Unique() { Reset(); }

  Handle get() const { return handle_; }
  explicit operator bool() const { return handle_ != Empty; }
  void Reset(Handle handle = Empty) {
    if (handle_ != Empty) Free(handle_);
    handle_ = handle;
  }

 private:
  Handle handle_ = Empty;
};

inline void CloseKernelHandle(HANDLE handle) { ::CloseHandle(handle); }
inline void DeleteGdiObject(HGDIOBJ object) { ::DeleteObject(object); }
inline void DestroyIconHandle(HICON icon) { ::DestroyIcon(icon); }
inline void FreeItemIdList(PIDLIST_ABSOLUTE list) { ::CoTaskMemFree(list); }
inline void CloseFind(HANDLE find) { ::FindClose(find); }
inline void Unhook(HHOOK hook) { ::UnhookWindowsHookEx(hook); }

// An event, a thread, an open folder.
using UniqueHandle = Unique<HANDLE, CloseKernelHandle>;
// FindFirstFileW's search, and CreateFileW's file: both give INVALID_HANDLE_VALUE
// for none, which Valid() turns into the empty handle.
using UniqueFind = Unique<HANDLE, CloseFind>;
inline HANDLE Valid(HANDLE handle) { return handle == INVALID_HANDLE_VALUE ? nullptr : handle; }
using UniqueFont = Unique<HFONT, DeleteGdiObject>;
using UniqueBrush = Unique<HBRUSH, DeleteGdiObject>;
using UniqueIcon = Unique<HICON, DestroyIconHandle>;
using UniquePidl = Unique<PIDLIST_ABSOLUTE, FreeItemIdList>;
using UniqueHook = Unique<HHOOK, Unhook>;

// A COM interface pointer, released once.
template <typename Interface>
class ComPtr {
 public:
  ComPtr() = default;
  ComPtr(ComPtr&& other) noexcept : pointer_(std::exchange(other.pointer_, nullptr)) {}
  ComPtr& operator=(ComPtr&& other) noexcept {
    if (this != &other) {
      Release();
      pointer_ = std::exchange(other.pointer_, nullptr);
    }
    return *this;
  }
  ComPtr(const ComPtr&) = delete;
  ComPtr& operator=(const ComPtr&) = delete;
  ~ComPtr() { Release(); }

  Interface* get() const { return pointer_; }
  Interface* operator->() const { return pointer_; }
  explicit operator bool() const { return pointer_ != nullptr; }
  // Where a call that hands out an interface puts it.
  Interface** Put() {
    Release();
    return &pointer_;
  }
  void** PutVoid() { return reinterpret_cast<void**>(Put()); }

 private:
  void Release() {
    if (pointer_ != nullptr) std::exchange(pointer_, nullptr)->Release();
  }
  Interface* pointer_ = nullptr;
};

}  // namespace orvex::win32
