// A drop block as the context-menu extension builds it, for handing files to the dialog in-process.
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

}  // namespace wintest
