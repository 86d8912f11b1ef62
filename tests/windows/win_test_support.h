// Small lookups the Windows suites share: window texts and classes, the thread's dialogs, the
// temporary folder, a monitor's work area, code page 932 as Unicode, the system's own upper-casing.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace wintest {

inline std::string WindowText(HWND window) {
  char text[512] = {};
  GetWindowTextA(window, text, sizeof text);
  return text;
}

inline std::string ClassName(HWND window) {
  char name[64] = {};
  GetClassNameA(window, name, sizeof name);
  return name;
}

inline BOOL CALLBACK CollectWindow(HWND window, LPARAM list) {
  reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
  return TRUE;
}

inline std::vector<HWND> Children(HWND parent) {
  std::vector<HWND> children;
  EnumChildWindows(parent, CollectWindow, reinterpret_cast<LPARAM>(&children));
  return children;
}

// The top-level dialog-class windows of this thread: message boxes and dialogs it opened.
inline std::vector<HWND> ThreadDialogs() {
  std::vector<HWND> windows;
  EnumThreadWindows(GetCurrentThreadId(), CollectWindow, reinterpret_cast<LPARAM>(&windows));
  std::vector<HWND> dialogs;
  for (HWND window : windows) {
    if (ClassName(window) == "#32770") dialogs.push_back(window);
  }
  return dialogs;
}

// The work area of the monitor the window is on (the primary one for none).
inline RECT WorkAreaOf(HWND window) {
  MONITORINFO monitor = {};
  monitor.cbSize = sizeof monitor;
  const HMONITOR handle = window ? MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST)
                                 : MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY);
  GetMonitorInfoA(handle, &monitor);
  return monitor.rcWork;
}

// Paints the whole client area in one colour through the window's DC.
inline void FillClient(HWND window, COLORREF colour) {
  HDC dc = GetDC(window);
  RECT client;
  GetClientRect(window, &client);
  HBRUSH brush = CreateSolidBrush(colour);
  FillRect(dc, &client, brush);
  DeleteObject(brush);
  ReleaseDC(window, dc);
}

// One pixel of the window's client area as it is now.
inline COLORREF PixelAt(HWND window, int x, int y) {
  HDC dc = GetDC(window);
  const COLORREF colour = GetPixel(dc, x, y);
  ReleaseDC(window, dc);
  return colour;
}

inline std::string TempFolder() {
  char folder[MAX_PATH];
  GetTempPathA(MAX_PATH, folder);
  return folder;
}

inline std::wstring TempFolderW() {
  wchar_t folder[MAX_PATH];
  GetTempPathW(MAX_PATH, folder);
  return folder;
}

// An empty file of the temporary folder, named in UTF-16 so that any name can be had; gone again
// with the object.
class TempFile {
 public:
  explicit TempFile(const std::wstring& name) : m_path(TempFolderW() + name) {
    CloseHandle(CreateFileW(m_path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
  }
  ~TempFile() { DeleteFileW(m_path.c_str()); }
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;
  const std::wstring& Path() const { return m_path; }

 private:
  std::wstring m_path;
};

// A code page 932 text as Unicode programs receive it.
inline std::wstring FromCp932(const std::string& text) {
  std::wstring wide(text.size(), L'\0');
  wide.resize(MultiByteToWideChar(932, 0, text.data(), static_cast<int>(text.size()), wide.data(),
                                  static_cast<int>(wide.size())));
  return wide;
}

// CharUpperBuffA's result: what the system makes of a code page 932 string.
inline std::string SystemUpper(std::string text) {
  CharUpperBuffA(text.data(), static_cast<DWORD>(text.size()));
  return text;
}

}  // namespace wintest
