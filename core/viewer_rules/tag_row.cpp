#include "viewer_rules/tag_row.h"

#include <algorithm>
#include <cstdint>

TagCells SplitTagLine(std::string_view line) {
  const std::size_t first = line.find('\t');
  if (first == std::string_view::npos) return {{}, {}, line};
  const std::size_t second = line.find('\t', first + 1);
  if (second == std::string_view::npos) return {line.substr(0, first), {}, line};
  return {line.substr(0, first), line.substr(first + 1, second - first - 1), line.substr(second + 1)};
}

void ShownCell(std::string_view cell, std::string& out) {
  const std::size_t text = cell.find_first_not_of('\t');
  out.assign(text == std::string_view::npos ? std::string_view{} : cell.substr(text));
  std::replace(out.begin(), out.end(), '\t', ' ');
}

void BuildClipText(const std::vector<std::string>& lines, std::string& out) {
  std::size_t size = 0;
  for (const std::string& line : lines) size += line.size() + 2;
  out.clear();
  out.reserve(size);
  for (const std::string& line : lines) {
    out += line;
    out += "\r\n";
  }
}

int MeaningColumnWidth(int clientWidth, int nameWidth, int valueWidth) {
  const std::int64_t rest = std::int64_t{clientWidth} - nameWidth - valueWidth;
  return static_cast<int>(std::clamp<std::int64_t>(rest, 0, INT32_MAX));
}
