// How the tag list turns the reader's lines into rows and back into clipboard text. No window behind
// these: the dialog does the drawing, the rules are tested on their own.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The three cells of one line: the text before the first TAB, between the first and second TAB, and
// after the second. A line short of two TABs puts its whole self in the last cell, so nothing of it
// is ever hidden in the zero-width value column. A TAB byte is never part of a double-byte character,
// so plain byte search is enough.
struct TagCells {
  std::string_view name;
  std::string_view value;
  std::string_view meaning;
};
TagCells SplitTagLine(std::string_view line);

// A last cell as the list shows it. The control draws a TAB byte as a box, and that cell keeps the
// TABs of the labels that hold their own ("絞り値：" TAB spaces TAB TAB "2.97") and of the two-part
// table texts ("bit 0   " TAB "0   " TAB "ストロボ発光せず"). TABs before any text are dropped and the
// others become one space each; the line itself, the clipboard copy and the dump keep them.
void ShownCell(std::string_view cell, std::string& out);

// Every line followed by CR LF, the last one too, TABs kept: what a spreadsheet or an editor expects
// from a pasted table.
void BuildClipText(const std::vector<std::string>& lines, std::string& out);

// The meaning column takes what the name and value columns leave of the client width; never less
// than nothing, whatever widths the user dragged the others to.
int MeaningColumnWidth(int clientWidth, int nameWidth, int valueWidth);
