// Drop blocks as the context-menu extension and the shell build them, for handing files to the dialog
// in-process or offering them as a selection.
#pragma once

#include <windows.h>
// shellapi.h needs windows.h first.
#include <shellapi.h>
#include <shlobj.h>

#include <cstring>
#include <string>
#include <vector>

namespace wintest {

// The bytes of a block: the DROPFILES header, then each name with its terminator, then an empty name.
inline std::string DropBytes(const std::vector<std::string>& names) {
  DROPFILES header = {};
  header.pFiles = sizeof(DROPFILES);
  header.fWide = FALSE;
  std::string bytes(reinterpret_cast<const char*>(&header), sizeof header);
  for (const std::string& name : names) bytes.append(name.c_str(), name.size() + 1);
  bytes += '\0';
  return bytes;
}

inline std::string WideDropBytes(const std::vector<std::wstring>& names) {
  DROPFILES header = {};
  header.pFiles = sizeof(DROPFILES);
  header.fWide = TRUE;
  std::string bytes(reinterpret_cast<const char*>(&header), sizeof header);
  for (const std::wstring& name : names) {
    bytes.append(reinterpret_cast<const char*>(name.c_str()), (name.size() + 1) * sizeof(wchar_t));
  }
  bytes.append(sizeof(wchar_t), '\0');
  return bytes;
}

// Global memory of exactly these bytes. Whoever is handed it frees it (DragFinish, ReleaseStgMedium).
inline HGLOBAL GlobalCopy(const std::string& bytes) {
  const HGLOBAL memory = GlobalAlloc(GHND | GMEM_SHARE, bytes.size());
  if (!memory) return nullptr;
  if (!bytes.empty()) {
    std::memcpy(GlobalLock(memory), bytes.data(), bytes.size());
    GlobalUnlock(memory);
  }
  return memory;
}

// Blocks holding "C:\\a.jpg" and "C:\\b.jpg", then a name that the block's end cuts off (no
// terminator inside the memory): a code page one, and a UTF-16 one that ends in an odd byte.
inline std::vector<std::string> BlocksEndingInACutName() {
  std::string narrow = DropBytes({"C:\\a.jpg", "C:\\b.jpg"});
  narrow.back() = 'C';  // the list's end becomes the first byte of a name without a terminator
  narrow += ":\\cut.jpg";
  std::string wide = WideDropBytes({L"C:\\a.jpg", L"C:\\b.jpg"});
  wide.resize(wide.size() - 2);
  wide += std::string("C\0:\0\\\0c\0", 8) + "u";
  return {narrow, wide};
}

// ANSI names, each ended by a NUL, then one more NUL. The handler owns it once sent (DragFinish
// frees it).
inline HDROP DropBlock(const std::vector<std::string>& names) {
  return static_cast<HDROP>(GlobalCopy(DropBytes(names)));
}

// A block as the shell builds one for a drag from Explorer: UTF-16 names, any characters.
inline HDROP WideDropBlock(const std::vector<std::wstring>& wide) {
  return static_cast<HDROP>(GlobalCopy(WideDropBytes(wide)));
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
