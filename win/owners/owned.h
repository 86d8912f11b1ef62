// One small owner per kind of Win32 resource: each gives its resource back exactly once and can't be
// copied. Everything Windows-side takes its owners from here rather than writing its own.
#pragma once

#include <windows.h>

#include <cstddef>
#include <utility>

template <class H, void (*Free)(H)>
class Owned {
 public:
  explicit Owned(H h = nullptr) : h_(h) {}
  ~Owned() { Reset(); }
  Owned(const Owned&) = delete;
  Owned& operator=(const Owned&) = delete;
  Owned(Owned&& other) noexcept : h_(other.Release()) {}
  Owned& operator=(Owned&& other) noexcept {
    if (this != &other) Reset(other.Release());
    return *this;
  }

  H Get() const { return h_; }
  explicit operator bool() const { return h_ != nullptr; }
  H Release() { return std::exchange(h_, nullptr); }
  void Reset(H h = nullptr) {
    if (h_) Free(h_);
    h_ = h;
  }

 private:
  H h_;
};

inline void FreeGdiObject(HGDIOBJ h) { DeleteObject(h); }
inline void FreeBitmap(HBITMAP h) { DeleteObject(h); }
inline void FreeBrush(HBRUSH h) { DeleteObject(h); }
inline void FreeMemoryDc(HDC h) { DeleteDC(h); }
inline void FreeHandle(HANDLE h) { CloseHandle(h); }
inline void FreeKey(HKEY h) { RegCloseKey(h); }
inline void FreeGlobal(HGLOBAL h) { GlobalFree(h); }
inline void FreeLocal(HLOCAL h) { LocalFree(h); }
inline void FreeWindow(HWND h) { DestroyWindow(h); }
inline void FreeMenu(HMENU h) { DestroyMenu(h); }

using OwnedBitmap = Owned<HBITMAP, FreeBitmap>;
using OwnedBrush = Owned<HBRUSH, FreeBrush>;
using OwnedMemoryDc = Owned<HDC, FreeMemoryDc>;
using OwnedHandle = Owned<HANDLE, FreeHandle>;
using OwnedKey = Owned<HKEY, FreeKey>;
using OwnedGlobal = Owned<HGLOBAL, FreeGlobal>;
using OwnedLocal = Owned<HLOCAL, FreeLocal>;
// A menu no window holds (a loaded context menu); DestroyMenu takes its submenus with it.
using OwnedMenu = Owned<HMENU, FreeMenu>;
// A window this code made and destroys itself; one that an owner or parent takes down with it must be
// let go of (Release) before that happens or once it has.
using OwnedWindow = Owned<HWND, FreeWindow>;

// A directory search from FindFirstFile, whose "none" is INVALID_HANDLE_VALUE rather than null.
class FindSearch {
 public:
  explicit FindSearch(HANDLE search) : search_(search) {}
  ~FindSearch() {
    if (Valid()) FindClose(search_);
  }
  FindSearch(const FindSearch&) = delete;
  FindSearch& operator=(const FindSearch&) = delete;
  bool Valid() const { return search_ != INVALID_HANDLE_VALUE; }
  HANDLE Get() const { return search_; }

 private:
  HANDLE search_;
};

// Movable memory locked for reading or writing; unlocked when this ends. Get() is null when the lock
// failed (a discarded or foreign handle).
class GlobalLocked {
 public:
  explicit GlobalLocked(HGLOBAL memory) : memory_(memory), bytes_(memory ? GlobalLock(memory) : nullptr) {}
  ~GlobalLocked() {
    if (bytes_) GlobalUnlock(memory_);
  }
  GlobalLocked(const GlobalLocked&) = delete;
  GlobalLocked& operator=(const GlobalLocked&) = delete;
  void* Get() const { return bytes_; }
  // The block's size, which may exceed what was asked for when it was made; 0 when the lock failed.
  std::size_t Size() const { return bytes_ ? GlobalSize(memory_) : 0; }

 private:
  HGLOBAL memory_;
  void* bytes_;
};

// A critical section that lives exactly as long as this object.
class CriticalSection {
 public:
  CriticalSection() { InitializeCriticalSection(&section_); }
  ~CriticalSection() { DeleteCriticalSection(&section_); }
  CriticalSection(const CriticalSection&) = delete;
  CriticalSection& operator=(const CriticalSection&) = delete;

 private:
  friend class CriticalSectionHold;
  CRITICAL_SECTION section_;
};

// Holds a critical section from here to the end of the scope.
class CriticalSectionHold {
 public:
  explicit CriticalSectionHold(CriticalSection& lock) : section_(lock.section_) {
    EnterCriticalSection(&section_);
  }
  ~CriticalSectionHold() { LeaveCriticalSection(&section_); }
  CriticalSectionHold(const CriticalSectionHold&) = delete;
  CriticalSectionHold& operator=(const CriticalSectionHold&) = delete;

 private:
  CRITICAL_SECTION& section_;
};

// A window's DC from GetDC, given back with ReleaseDC.
class WindowDc {
 public:
  explicit WindowDc(HWND window) : window_(window), dc_(GetDC(window)) {}
  ~WindowDc() {
    if (dc_) ReleaseDC(window_, dc_);
  }
  WindowDc(const WindowDc&) = delete;
  WindowDc& operator=(const WindowDc&) = delete;
  HDC Get() const { return dc_; }

 private:
  HWND window_;
  HDC dc_;
};

// A paint context: BeginPaint now, EndPaint when this ends. Validates the window's update region.
class PaintDc {
 public:
  explicit PaintDc(HWND window) : window_(window), dc_(BeginPaint(window, &paint_)) {}
  ~PaintDc() { EndPaint(window_, &paint_); }
  PaintDc(const PaintDc&) = delete;
  PaintDc& operator=(const PaintDc&) = delete;
  HDC Get() const { return dc_; }

 private:
  HWND window_;
  PAINTSTRUCT paint_ = {};
  HDC dc_;
};

// An object selected into a DC; the object it displaced goes back in when this ends.
class SelectedObject {
 public:
  SelectedObject(HDC dc, HGDIOBJ object) : dc_(dc), previous_(SelectObject(dc, object)) {}
  ~SelectedObject() {
    if (previous_ && previous_ != HGDI_ERROR) SelectObject(dc_, previous_);
  }
  SelectedObject(const SelectedObject&) = delete;
  SelectedObject& operator=(const SelectedObject&) = delete;

 private:
  HDC dc_;
  HGDIOBJ previous_;
};
