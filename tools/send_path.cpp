#include "tools/send_path.h"

#include <windows.h>
// shellapi.h needs windows.h first.
#include <shellapi.h>

#include <optional>
#include <string_view>

#include "handoff/path_chunks.h"
#include "owners/owned.h"
#include "ansi_path/ansi_path.h"

namespace send_path {
namespace {

// The code page's form as the system makes it, look-alikes and "?" included: what argv holds.
std::string AsArgv(std::wstring_view text) {
  if (text.empty()) return {};
  const int length = static_cast<int>(text.size());
  const int size = WideCharToMultiByte(CP_ACP, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
  std::string bytes(size > 0 ? static_cast<std::size_t>(size) : 0, '\0');
  WideCharToMultiByte(CP_ACP, 0, text.data(), length, bytes.data(), size, nullptr, nullptr);
  return bytes;
}

// The wide command-line argument that argv's entry was made from, searched from the end, where the
// path stands. Both are split by the same rules; an entry with no original is not trusted.
std::optional<std::wstring> WideOriginal(std::string_view argument) {
  int count = 0;
  LPWSTR* arguments = CommandLineToArgvW(GetCommandLineW(), &count);
  const OwnedLocal owned(arguments);
  if (!arguments) return std::nullopt;
  std::optional<std::wstring> found;
  for (int i = count - 1; i > 0 && !found; --i) {
    if (AsArgv(arguments[i]) == argument) found = arguments[i];
  }
  return found;
}

std::optional<std::wstring> FullPath(const std::wstring& path) {
  const DWORD size = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (size == 0) return std::nullopt;
  std::wstring full(size, L'\0');
  const DWORD length = GetFullPathNameW(path.c_str(), size, full.data(), nullptr);
  if (length == 0 || length >= size) return std::nullopt;
  full.resize(length);
  return full;
}

}  // namespace

Result FromArgument(const char* argument) {
  std::optional<std::wstring> wide = WideOriginal(argument);
  if (!wide) return {{}, Problem::kBeyondCodePage};
  // A full path goes as the user gave it; only a relative one is completed.
  if (!path_chunks::IsAbsolute(argument)) {
    wide = FullPath(*wide);
    if (!wide) return {{}, Problem::kNoFullPath};
  }
  std::optional<std::string> exact = ansi_path::Exact(*wide);
  if (!exact) return {{}, Problem::kBeyondCodePage};
  return {std::move(*exact), Problem::kNone};
}

}  // namespace send_path
