#include "viewer_rules/position_row.h"

#include <algorithm>
#include <cstring>
#include <numeric>
#include <string_view>

#include "exif/gps_position.h"

std::size_t PositionLineIndex(const std::vector<std::string>& lines) {
  const std::string_view label(kPositionLabel, std::strlen(kPositionLabel));
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string_view line = lines[i];
    if (line.size() > label.size() && line.compare(0, label.size(), label) == 0 &&
        line[label.size()] == '\t') {
      return i;
    }
  }
  return kNoPositionLine;
}

std::vector<std::size_t> RowOrder(const std::vector<std::string>& lines) {
  std::vector<std::size_t> order(lines.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  const std::size_t position = PositionLineIndex(lines);
  constexpr std::size_t kUnderFileLine = 1;
  if (position != kNoPositionLine && position > kUnderFileLine) {
    // Rows 1 .. position-1 move down by one; the position line takes row 1.
    std::rotate(order.begin() + kUnderFileLine, order.begin() + static_cast<std::ptrdiff_t>(position),
                order.begin() + static_cast<std::ptrdiff_t>(position) + 1);
  }
  return order;
}
