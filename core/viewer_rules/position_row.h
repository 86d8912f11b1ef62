// Where the tag list shows the position line: right under the file's name, where it is seen without
// scrolling, instead of after the GPS IFD's entries, which come last of a phone's some sixty lines.
// The copy keeps the reader's order; only the rows move.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

constexpr std::size_t kNoPositionLine = static_cast<std::size_t>(-1);

// The index of the position line (the one that begins with the position label and a TAB), or
// kNoPositionLine. No other line can begin so: every line begins with its entry's label.
std::size_t PositionLineIndex(const std::vector<std::string>& lines);

// For each row of the list, the index of the line it shows: the lines in order, except that the
// position line comes second, after the file line, when there is one further down.
std::vector<std::size_t> RowOrder(const std::vector<std::string>& lines);
