#include "text/ansi_path.h"

#include "text/cp932.h"

namespace ansi_path {

std::optional<std::string> Exact(std::wstring_view text) {
  if (text.empty()) return std::string();
  const int length = static_cast<int>(text.size());
  BOOL usedDefault = FALSE;
  const int size = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text.data(), length, nullptr, 0, nullptr,
                                       &usedDefault);
  if (size <= 0 || usedDefault) return std::nullopt;
  std::string bytes(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text.data(), length, bytes.data(), size, nullptr,
                      &usedDefault);
  // Coming back unchanged is what counts: it also catches a character the code page folds into
  // another one.
  if (usedDefault || Widen(bytes) != text) return std::nullopt;
  return bytes;
}

std::string Marked(std::wstring_view text) {
  if (text.empty()) return {};
  const int length = static_cast<int>(text.size());
  const int size =
      WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text.data(), length, nullptr, 0, "?", nullptr);
  if (size <= 0) return {};
  std::string bytes(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text.data(), length, bytes.data(), size, "?", nullptr);
  return bytes;
}

std::wstring Widen(std::string_view text) {
  if (text.empty()) return {};
  const int length = static_cast<int>(text.size());
  const int size = MultiByteToWideChar(CP_ACP, 0, text.data(), length, nullptr, 0);
  if (size <= 0) return {};
  std::wstring wide(static_cast<std::size_t>(size), L'\0');
  MultiByteToWideChar(CP_ACP, 0, text.data(), length, wide.data(), size);
  return wide;
}

// A short name holds only characters of the OEM code page, which is 932 too on a Japanese system;
// it is checked all the same, as the volume may have been written elsewhere.
std::optional<std::string> Reachable(const std::wstring& path) {
  if (auto exact = Exact(path)) return exact;
  const DWORD size = GetShortPathNameW(path.c_str(), nullptr, 0);
  if (size == 0) return std::nullopt;
  std::wstring shortPath(size, L'\0');
  const DWORD length = GetShortPathNameW(path.c_str(), shortPath.data(), size);
  if (length == 0 || length >= size) return std::nullopt;
  shortPath.resize(length);
  return Exact(shortPath);
}

std::optional<std::string> ReachableName(std::wstring_view name, std::wstring_view shortName) {
  if (auto exact = Exact(name)) return exact;
  if (shortName.empty()) return std::nullopt;
  return Exact(shortName);
}

std::optional<std::string> DroppedPath(HDROP drop, UINT index) {
  const UINT length = DragQueryFileW(drop, index, nullptr, 0);
  std::wstring name(length + 1, L'\0');
  name.resize(DragQueryFileW(drop, index, name.data(), length + 1));
  auto path = Reachable(name);
  if (path) path->resize(cp932::WholeCharacters(*path, MAX_PATH - 1).size());
  return path;
}

}  // namespace ansi_path
