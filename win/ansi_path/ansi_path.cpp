#include "ansi_path/ansi_path.h"

#include <cstring>

#include "handoff/drop_list.h"
#include "owners/owned.h"
#include "text/cp932.h"

namespace ansi_path {
namespace {

// The buffers of one conversion, kept from one name to the next by a caller converting many: a big
// selection then allocates only for the names it keeps.
struct Scratch {
  std::string bytes;
  std::wstring back;
};

// Never more UTF-16 units than the code page has bytes.
void WidenInto(std::string_view text, std::wstring& wide) {
  wide.resize(text.size());
  const int units = text.empty() ? 0
                                 : MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()),
                                                       wide.data(), static_cast<int>(wide.size()));
  wide.resize(units > 0 ? static_cast<std::size_t>(units) : 0);
}

// Exact's bytes into scratch.bytes; false when there are none.
bool ExactInto(std::wstring_view text, Scratch& scratch) {
  scratch.bytes.clear();
  if (text.empty()) return true;
  const int length = static_cast<int>(text.size());
  // Two bytes a unit hold any name in code page 932; another ANSI code page may need asking.
  scratch.bytes.resize(text.size() * 2);
  BOOL usedDefault = FALSE;
  int size = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text.data(), length, scratch.bytes.data(),
                                 static_cast<int>(scratch.bytes.size()), nullptr, &usedDefault);
  if (size <= 0 && GetLastError() == ERROR_INSUFFICIENT_BUFFER) {
    size = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text.data(), length, nullptr, 0, nullptr,
                               &usedDefault);
    if (size <= 0) return false;
    scratch.bytes.resize(static_cast<std::size_t>(size));
    size = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text.data(), length, scratch.bytes.data(), size,
                               nullptr, &usedDefault);
  }
  if (size <= 0 || usedDefault) return false;
  scratch.bytes.resize(static_cast<std::size_t>(size));
  // Coming back unchanged is what counts: it also catches a character the code page folds into
  // another one.
  WidenInto(scratch.bytes, scratch.back);
  return scratch.back == text;
}

// Reachable's bytes into scratch.bytes; false when the path is not reachable.
// A short name holds only characters of the OEM code page, which is 932 too on a Japanese system;
// it is checked all the same, as the volume may have been written elsewhere.
bool ReachableInto(const std::wstring& path, Scratch& scratch) {
  if (ExactInto(path, scratch)) return true;
  const DWORD size = GetShortPathNameW(path.c_str(), nullptr, 0);
  if (size == 0) return false;
  std::wstring shortPath(size, L'\0');
  const DWORD length = GetShortPathNameW(path.c_str(), shortPath.data(), size);
  if (length == 0 || length >= size) return false;
  shortPath.resize(length);
  return ExactInto(shortPath, scratch);
}

// As any name read into a MAX_PATH buffer.
std::string_view CutAsDropped(std::string_view path) { return cp932::WholeCharacters(path, MAX_PATH - 1); }

}  // namespace

std::optional<std::string> Exact(std::wstring_view text) {
  Scratch scratch;
  if (!ExactInto(text, scratch)) return std::nullopt;
  return std::string(scratch.bytes);  // without the room it was converted in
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
  std::wstring wide;
  WidenInto(text, wide);
  return wide;
}

std::optional<std::string> Reachable(const std::wstring& path) {
  Scratch scratch;
  if (!ReachableInto(path, scratch)) return std::nullopt;
  return std::string(scratch.bytes);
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
  if (path) path->resize(CutAsDropped(*path).size());
  return path;
}

std::size_t AppendDroppedPaths(HGLOBAL drop, std::vector<std::string>& paths) {
  static_assert(sizeof(wchar_t) == 2, "UTF-16 units are copied as they lie");
  const GlobalLocked memory(drop);
  const auto* block = static_cast<const unsigned char*>(memory.Get());
  const drop_list::List list = drop_list::Read(block, memory.Size());
  paths.reserve(paths.size() + list.names.size());
  std::wstring name;
  Scratch scratch;
  for (const drop_list::Name& entry : list.names) {
    if (list.wide) {
      name.resize(entry.length);
      std::memcpy(name.data(), block + entry.offset, entry.length * sizeof(wchar_t));
    } else {
      // The conversion DragQueryFileW makes of a code page name.
      WidenInto(drop_list::NarrowName(block, entry), name);
    }
    if (!ReachableInto(name, scratch)) continue;
    const std::string_view path = CutAsDropped(scratch.bytes);
    if (!path.empty()) paths.emplace_back(path);
  }
  return list.names.size();
}

}  // namespace ansi_path
