// Drop blocks as the context-menu extension and the shell build them, for handing files to the dialog
// in-process.
#pragma once

#include <windows.h>
// shellapi.h needs windows.h first.
#include <shellapi.h>
#include <shlobj.h>

#include <cstring>
#include <string>
#include <vector>

namespace wintest {

// ANSI names, each ended by a NUL, then one more NUL. The handler owns it once sent (DragFinish
// frees it).
inline HDROP DropBlock(const std::vector<std::string>& names) {
  std::size_t size = sizeof(DROPFILES) + 1;
  for (const std::string& name : names) size += name.size() + 1;
  const HGLOBAL memory = GlobalAlloc(GHND | GMEM_SHARE, size);
  auto* block = static_cast<DROPFILES*>(GlobalLock(memory));
  block->pFiles = sizeof(DROPFILES);
  block->fWide = FALSE;
  char* at = reinterpret_cast<char*>(block) + sizeof(DROPFILES);
  for (const std::string& name : names) {
    std::memcpy(at, name.data(), name.size());
    at += name.size() + 1;
  }
  GlobalUnlock(memory);
  return static_cast<HDROP>(memory);
}

// A block as the shell builds one for a drag from Explorer: UTF-16 names, any characters.
inline HDROP WideDropBlock(const std::vector<std::wstring>& wide) {
  std::size_t size = sizeof(DROPFILES) + sizeof(wchar_t);
  for (const std::wstring& name : wide) size += (name.size() + 1) * sizeof(wchar_t);
  const HGLOBAL memory = GlobalAlloc(GHND | GMEM_SHARE, size);
  auto* block = static_cast<DROPFILES*>(GlobalLock(memory));
  block->pFiles = sizeof(DROPFILES);
  block->fWide = TRUE;
  auto* at = reinterpret_cast<wchar_t*>(reinterpret_cast<char*>(block) + sizeof(DROPFILES));
  for (const std::wstring& name : wide) {
    std::memcpy(at, name.data(), name.size() * sizeof(wchar_t));
    at += name.size() + 1;
  }
  GlobalUnlock(memory);
  return static_cast<HDROP>(memory);
}

// The same for code page 932 names.
inline HDROP WideDropBlock(const std::vector<std::string>& names) {
  std::vector<std::wstring> wide;
  for (const std::string& name : names) {
    std::wstring w(name.size(), L'\0');
    w.resize(MultiByteToWideChar(932, 0, name.data(), static_cast<int>(name.size()), w.data(),
                                 static_cast<int>(w.size())));
    wide.push_back(std::move(w));
  }
  return WideDropBlock(wide);
}

}  // namespace wintest
