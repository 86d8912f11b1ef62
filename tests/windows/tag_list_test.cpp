// The main dialog's tag list and the copy command, in-process: the dialog is created modeless from
// template 102, photos are written by the fixture builder, and everything is read back from the real
// list view, its pixels and the clipboard.
#include <windows.h>
// commctrl.h needs windows.h first.
#include <commctrl.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "exif/gps_position.h"
#include "exif/tiff.h"
#include "fixture/camera_exif.h"
#include "fixture/exif_builder.h"
#include "fixture/jpeg_writer.h"
#include "res/resource.h"
#include "tests/windows/clipboard.h"
#include "tests/windows/viewer_fixture.h"
#include "tests/windows/win_test_support.h"
#include "viewer_rules/tag_row.h"
#include "viewer/viewer_dlg.h"

namespace {

using wintest::ClipboardAnsi;
using wintest::ClipboardWide;
using wintest::FromCp932;
using wintest::PutOnClipboard;
using wintest::TempFolder;

// The label includes its trailing padding, because the tests compare it whole: as the first cell
// of row 0 and as the start of the copied text. Changing the spaces breaks both comparisons.
constexpr char kFileLineLabel[] = "画像ファイル：             ";

// One row of the list as its three cells read back. Equality takes in all three, so a test that
// expects a row also states which cells must be empty.
struct Cells {
  std::string name, value, meaning;
  bool operator==(const Cells& other) const {
    return name == other.name && value == other.value && meaning == other.meaning;
  }
};

// GoogleTest prints a failed comparison through this. The brackets keep blank cells apart: a
// starting row prints as [ ][ ][ ], an empty one as [][][].
std::ostream& operator<<(std::ostream& out, const Cells& cells) {
  return out << '[' << cells.name << "][" << cells.value << "][" << cells.meaning << ']';
}

// Each test starts with the dialog already open and no photo shown. Tests that need one write it
// with WritePhoto, hand it over with Show, then compare the list or the clipboard with the lines
// in the dialog's own reader.
class TagListTest : public wintest::ViewerDialogTest {
 protected:
  void SetUp() override {
    ViewerDialogTest::SetUp();
    Open();
  }

  HWND List() const { return Item(IDC_TAGLIST); }
  int RowCount() const { return static_cast<int>(SendMessageA(List(), LVM_GETITEMCOUNT, 0, 0)); }
  Cells Row(int row) const { return {CellText(row, 0), CellText(row, 1), CellText(row, 2)}; }
  int ColumnWidth(int column) const {
    return static_cast<int>(SendMessageA(List(), LVM_GETCOLUMNWIDTH, column, 0));
  }
  // A control's rectangle in the dialog's client coordinates, so that it compares directly with
  // GetClientRect of the dialog. A RECT is laid out as two POINTs, which is why MapWindowPoints
  // converts it with a count of 2.
  RECT ClientRectOf(HWND control) const {
    RECT rect;
    GetWindowRect(control, &rect);
    MapWindowPoints(nullptr, m_dialog.m_window, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
  }

  // With withExif the JPEG carries a camera's EXIF block and a thumbnail; without it, a plain 16
  // by 16 picture has no block at all, the input for which the reader leaves no lines.
  std::string WritePhoto(const std::string& name, bool withExif) {
    const std::string path = TempFolder() + name;
    if (withExif) {
      fixture::CameraShot shot;
      shot.thumbnail = fixture::EncodeJpeg(fixture::Quadrants(64, 48));
      fixture::WriteFile(path, fixture::JpegWithApp1(fixture::CameraExif(shot)));
    } else {
      fixture::WriteFile(path, fixture::EncodeJpeg(fixture::Solid(16, 16, 1, 2, 3)));
    }
    m_written.push_back(path);
    return path;
  }
  // Puts the paths straight into the dialog, without a drop or a file dialog. index must be a
  // valid place in paths; a later OnNextPhoto goes on from there in the same list.
  void Show(const std::vector<std::string>& paths, int index = 0) {
    m_dialog.m_files = paths;
    m_dialog.m_current = index;
    m_dialog.ShowCurrent();
    Pump();
  }
  // BM_CLICK makes the button notify its parent as a mouse click does, so the dialog's command
  // routing is tested along with the copy itself.
  void Copy() {
    SendMessageA(Item(IDC_COPY), BM_CLICK, 0, 0);
    Pump();
  }
};

TEST_F(TagListTest, StartsWithFortyBlankRowsUnderThreeColumns) {
  // Compared whole rather than bit by bit: an extended style added to the list fails here too.
  EXPECT_EQ(SendMessageA(List(), LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0),
            LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
  ASSERT_EQ(RowCount(), 40);
  // A starting cell holds one space, not an empty string, which sets these rows apart from the
  // empty cells that FillTagList makes of an empty line.
  for (int row = 0; row < 40; ++row) ASSERT_EQ(Row(row), (Cells{" ", " ", " "})) << row;

  struct Heading {
    const char* text;
    int format;
  };
  // A format of -1 means the alignment of that column is not checked.
  const Heading headings[] = {{"項目名", -1}, {"　値　", LVCFMT_LEFT}, {"内容", LVCFMT_LEFT}};
  for (int column = 0; column < 3; ++column) {
    SCOPED_TRACE(column);
    char text[64] = {};
    LVCOLUMNA read = {};
    read.mask = LVCF_TEXT | LVCF_FMT;
    read.pszText = text;
    read.cchTextMax = sizeof text;
    ASSERT_TRUE(SendMessageA(List(), LVM_GETCOLUMNA, column, reinterpret_cast<LPARAM>(&read)));
    EXPECT_STREQ(text, headings[column].text);
    // Column 0 is always drawn left-aligned by the list, whatever it was given.
    if (headings[column].format >= 0) {
      EXPECT_EQ(read.fmt & LVCFMT_JUSTIFYMASK, headings[column].format);
    }
  }
  // Asking for a column at index 3 has to fail; together with the loop above this pins the count
  // at exactly three.
  LVCOLUMNA fourth = {};
  fourth.mask = LVCF_WIDTH;
  EXPECT_FALSE(SendMessageA(List(), LVM_GETCOLUMNA, 3, reinterpret_cast<LPARAM>(&fourth)));

  const int nameWidth = static_cast<int>(
      SendMessageA(List(), LVM_GETSTRINGWIDTHA, 0, reinterpret_cast<LPARAM>("項目名        ")));
  // Guards the next check: had the measuring message failed with 0, a column of 15 pixels would
  // pass as correct.
  EXPECT_GT(nameWidth, 0);
  EXPECT_EQ(ColumnWidth(0), nameWidth + 15) << "measured in the list's own font";
  EXPECT_EQ(ColumnWidth(1), 0) << "the value column starts closed";
}

// Only the first two TABs divide a line; a later one becomes a space in the last cell, so
// "x\ty\tz\tw" ends in "z w". A line with fewer than two goes whole into the last cell: "x\ty"
// gives two empty cells and "x y".
TEST_F(TagListTest, RowsSplitAtTheFirstTwoTabs) {
  m_dialog.FillTagList(
      {"x\ty\tz", "x\ty\tz\tw", "x\t\tz", "x\ty", "x", "", "表示\t値\t意味", "絞り値：\t  \t\t2.97"});
  // The list draws a TAB as a box: the last cell shows none.
  const Cells expected[] = {
      {"x", "y", "z"}, {"x", "y", "z w"}, {"x", "", "z"},         {"x", "", "x y"},
      {"", "", "x"},   {"", "", ""},      {"表示", "値", "意味"}, {"絞り値：", "  ", "2.97"},
  };
  // Has to stop the test on a mismatch, since the loop below uses the row number as an index into
  // expected.
  ASSERT_EQ(RowCount(), static_cast<int>(std::size(expected)));
  for (int row = 0; row < RowCount(); ++row) EXPECT_EQ(Row(row), expected[row]) << row;

  m_dialog.FillTagList({});
  EXPECT_EQ(RowCount(), 0);
}

TEST_F(TagListTest, APhotoFillsTheListAndAFailedReadEmptiesIt) {
  const std::string photo = WritePhoto("kamvista tag list 表.jpg", true);
  const std::string plain = WritePhoto("kamvista tag list plain.jpg", false);
  Show({photo, plain});

  // A reference to the reader's live lines, not a copy: it is used only before OnNextPhoto below
  // makes the reader read another file.
  const std::vector<ExifLine>& lines = m_dialog.m_reader.m_lines;
  // Keeps the comparison below from passing on a nearly empty listing.
  ASSERT_GT(lines.size(), 20u);
  ASSERT_EQ(RowCount(), static_cast<int>(lines.size()));
  EXPECT_EQ(Row(0), (Cells{kFileLineLabel, "", "kamvista tag list 表.jpg"})) << "label, nothing, the name";
  // The rows put back together are the reader's lines, the last cell as the list shows it; one short
  // of two TABs shows whole.
  std::string shown;
  // Row 0 was checked above. Matching row and line by the same index works only while no position
  // line is present, as the list moves that one up under the file's row.
  for (int row = 1; row < RowCount(); ++row) {
    const std::string& line = lines[row];
    const std::size_t first = line.find('\t');
    // npos here stands for no TAB as well as for just one; either way the line is expected whole
    // in the last cell.
    const std::size_t second = first == std::string::npos ? first : line.find('\t', first + 1);
    const Cells cells = Row(row);
    if (second == std::string::npos) {
      ShownCell(line, shown);
      EXPECT_EQ(cells.meaning, shown) << row;
    } else {
      ShownCell(std::string_view(line).substr(second + 1), shown);
      // The part up to second + 1 keeps both TABs. For "a\tb\tc" the TABs are at 1 and 3, so the
      // first four characters are compared as they are and only "c" goes through ShownCell.
      EXPECT_EQ(cells.name + "\t" + cells.value + "\t" + cells.meaning, line.substr(0, second + 1) + shown)
          << row;
    }
  }

  m_dialog.OnNextPhoto();
  Pump();
  EXPECT_EQ(RowCount(), 0) << "no EXIF block, no rows; not the blank rows either";
}

// The stage table, with states a real list passes (selected, focused) and one that is not ours.
TEST_F(TagListTest, CustomDrawAnswersEachStageAndColoursEveryCell) {
  // Differs from the four colours below, so finding it after the call shows that the handler left
  // the field alone.
  constexpr COLORREF kUntouched = 0x123456;
  constexpr COLORREF kBlue = RGB(0, 0, 201), kRed = RGB(255, 0, 0);
  constexpr COLORREF kGreen = RGB(222, 255, 222), kWhite = RGB(255, 255, 255);
  struct Case {
    DWORD stage;
    DWORD_PTR item;
    int subItem;
    UINT state;
    LRESULT result;
    COLORREF text, background;
  };
  // The stages build on each other: the list asks about items only after CDRF_NOTIFYITEMDRAW, and
  // about cells only after CDRF_NOTIFYSUBITEMDRAW. Cell colours depend on position alone: even
  // rows are green, odd ones white, and column 2 has red text, the others blue. Rows 38 and 39
  // show that selection and focus change nothing.
  const Case cases[] = {
      {CDDS_PREPAINT, 0, 0, 0, CDRF_NOTIFYITEMDRAW, kUntouched, kUntouched},
      {CDDS_ITEMPREPAINT, 0, 0, 0, CDRF_NOTIFYSUBITEMDRAW, kUntouched, kUntouched},
      {CDDS_ITEMPREPAINT | CDDS_SUBITEM, 0, 0, 0, CDRF_NEWFONT, kBlue, kGreen},
      {CDDS_ITEMPREPAINT | CDDS_SUBITEM, 0, 1, 0, CDRF_NEWFONT, kBlue, kGreen},
      {CDDS_ITEMPREPAINT | CDDS_SUBITEM, 0, 2, 0, CDRF_NEWFONT, kRed, kGreen},
      {CDDS_ITEMPREPAINT | CDDS_SUBITEM, 1, 0, 0, CDRF_NEWFONT, kBlue, kWhite},
      {CDDS_ITEMPREPAINT | CDDS_SUBITEM, 1, 2, 0, CDRF_NEWFONT, kRed, kWhite},
      {CDDS_ITEMPREPAINT | CDDS_SUBITEM, 38, 1, CDIS_SELECTED | CDIS_FOCUS, CDRF_NEWFONT, kBlue, kGreen},
      {CDDS_ITEMPREPAINT | CDDS_SUBITEM, 39, 2, CDIS_SELECTED, CDRF_NEWFONT, kRed, kWhite},
      {CDDS_POSTPAINT, 0, 0, 0, CDRF_DODEFAULT, kUntouched, kUntouched},
      {CDDS_ITEMPOSTPAINT, 3, 0, 0, CDRF_DODEFAULT, kUntouched, kUntouched},
      {CDDS_PREERASE, 0, 0, 0, CDRF_DODEFAULT, kUntouched, kUntouched},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.stage << " item " << c.item << " column " << c.subItem);
    NMLVCUSTOMDRAW draw = {};
    draw.nmcd.hdr = {List(), IDC_TAGLIST, static_cast<UINT>(NM_CUSTOMDRAW)};
    draw.nmcd.dwDrawStage = c.stage;
    draw.nmcd.dwItemSpec = c.item;
    draw.nmcd.uItemState = c.state;
    draw.iSubItem = c.subItem;
    draw.clrText = draw.clrTextBk = kUntouched;
    // The handler writes its colours into draw itself, so one message yields both the answer and
    // the two colours checked after it.
    EXPECT_EQ(SendMessageA(m_dialog.m_window, WM_NOTIFY, IDC_TAGLIST, reinterpret_cast<LPARAM>(&draw)),
              c.result);
    EXPECT_EQ(draw.clrText, c.text);
    EXPECT_EQ(draw.clrTextBk, c.background);
  }

  // Another control's custom draw is left to the system.
  NMLVCUSTOMDRAW other = {};
  // The same stage that gets CDRF_NOTIFYITEMDRAW for the list. Only the sender differs, and the
  // answer must be 0, which is CDRF_DODEFAULT.
  other.nmcd.hdr = {Item(IDC_COPY), IDC_COPY, static_cast<UINT>(NM_CUSTOMDRAW)};
  other.nmcd.dwDrawStage = CDDS_PREPAINT;
  EXPECT_EQ(SendMessageA(m_dialog.m_window, WM_NOTIFY, IDC_COPY, reinterpret_cast<LPARAM>(&other)), 0);
}

// What the user sees: stripes under every row and coloured text, read off the painted list.
TEST_F(TagListTest, PaintedRowsAreStripedWithBlueAndRedText) {
  // The value column starts with width 0 and would have no pixels to count.
  SendMessageA(List(), LVM_SETCOLUMNWIDTH, 1, 60);
  // Paints whatever is still due from before, so that the next UpdateWindow has only the fill's
  // own invalidation to work on.
  UpdateWindow(List());
  // The fill itself must leave the list drawing again and due for a repaint: only what it
  // invalidated is painted here.
  m_dialog.FillTagList(std::vector<ExifLine>(6, "■■\t■■\t■■"));
  ASSERT_TRUE(IsWindowVisible(List()));
  UpdateWindow(List());

  const HDC dc = GetDC(List());
  // Counts exact colour matches inside the cell, leaving out one pixel along each edge, where the
  // grid lines run. A cell of 60 by 17 has 58 by 15 = 870 pixels examined, the same number that
  // area works out below.
  auto count = [&](const RECT& cell, COLORREF colour) {
    int n = 0;
    for (int y = cell.top + 1; y < cell.bottom - 1; ++y) {
      for (int x = cell.left + 1; x < cell.right - 1; ++x) n += GetPixel(dc, x, y) == colour;
    }
    return n;
  };
  for (int row = 0; row < 4; ++row) {
    for (int column = 0; column < 3; ++column) {
      SCOPED_TRACE(testing::Message() << "row " << row << " column " << column);
      RECT cell = {};
      // LVM_GETSUBITEMRECT reads its question from the rectangle it fills: the column in top and
      // the kind of bounds in left. Both must be set again before each call.
      cell.top = column;
      cell.left = LVIR_BOUNDS;
      ASSERT_TRUE(SendMessageA(List(), LVM_GETSUBITEMRECT, row, reinterpret_cast<LPARAM>(&cell)));
      if (column == 0) cell.right = cell.left + ColumnWidth(0);  // bounds of 0 are the whole row
      const COLORREF stripe = row % 2 == 0 ? RGB(222, 255, 222) : RGB(255, 255, 255);
      const COLORREF text = column == 2 ? RGB(255, 0, 0) : RGB(0, 0, 201);
      const COLORREF wrongText = column == 2 ? RGB(0, 0, 201) : RGB(255, 0, 0);
      const int area = (cell.right - cell.left - 2) * (cell.bottom - cell.top - 2);
      // A third rather than nearly all of the area, as the squares cover part of the background.
      EXPECT_GT(count(cell, stripe), area / 3) << "the background is the row's stripe";
      EXPECT_GT(count(cell, text), 5) << "the squares are drawn in the column's colour";
      EXPECT_EQ(count(cell, wrongText), 0);
    }
  }
  ReleaseDC(List(), dc);
}

// The sizes both grow and shrink, so a layout that only follows the window in one direction fails.
TEST_F(TagListTest, ListHangsBelowTheDropAreaAndTheMeaningColumnTakesTheRest) {
  struct Size {
    int width, height;
  };
  const Size sizes[] = {{260, 700}, {400, 500}, {180, 300}, {500, 900}};
  for (const Size& size : sizes) {
    SCOPED_TRACE(testing::Message() << size.width << "x" << size.height);
    SetWindowPos(m_dialog.m_window, nullptr, 0, 0, size.width, size.height, SWP_NOMOVE | SWP_NOZORDER);
    RECT client;
    // The sizes above are those of the whole window; the expectations use the client area, so the
    // frame and caption drop out.
    GetClientRect(m_dialog.m_window, &client);
    const RECT list = ClientRectOf(List());
    const RECT drop = ClientRectOf(Item(IDC_DROPAREA));
    EXPECT_EQ(list.left, 0);
    EXPECT_EQ(list.top, drop.bottom + 3);
    EXPECT_EQ(list.right, client.right);
    EXPECT_EQ(list.bottom, client.bottom);
    // Holds only while the first two columns fit in the client area. The next test covers the case
    // where they do not.
    EXPECT_EQ(ColumnWidth(2), client.right - ColumnWidth(0) - ColumnWidth(1));
  }
}

TEST_F(TagListTest, DraggedColumnsKeepTheirWidthsAndTheMeaningColumnNeverGoesNegative) {
  SendMessageA(List(), LVM_SETCOLUMNWIDTH, 1, 70);
  SetWindowPos(m_dialog.m_window, nullptr, 0, 0, 420, 600, SWP_NOMOVE | SWP_NOZORDER);
  RECT client;
  GetClientRect(m_dialog.m_window, &client);
  const int nameWidth = ColumnWidth(0);
  EXPECT_EQ(ColumnWidth(1), 70);
  EXPECT_EQ(ColumnWidth(2), client.right - nameWidth - 70);

  // Wider than the dialog: the meaning column closes instead of taking a negative width.
  SendMessageA(List(), LVM_SETCOLUMNWIDTH, 0, 900);
  // The resize is what makes the dialog share out the widths again. The rest would be below 400 -
  // 900 - 70 = -570 here, and the column must end at 0.
  SetWindowPos(m_dialog.m_window, nullptr, 0, 0, 400, 600, SWP_NOMOVE | SWP_NOZORDER);
  EXPECT_EQ(ColumnWidth(0), 900);
  EXPECT_EQ(ColumnWidth(1), 70);
  EXPECT_EQ(ColumnWidth(2), 0);

  // Minimised, the client is 0 wide; restored, the meaning column opens again.
  SendMessageA(List(), LVM_SETCOLUMNWIDTH, 0, nameWidth);
  ShowWindow(m_dialog.m_window, SW_MINIMIZE);
  EXPECT_EQ(ColumnWidth(2), 0);
  ShowWindow(m_dialog.m_window, SW_RESTORE);
  GetClientRect(m_dialog.m_window, &client);
  EXPECT_EQ(ColumnWidth(2), client.right - nameWidth - 70);
}

TEST_F(TagListTest, CopyPutsEveryLineWithCrLfOnTheClipboard) {
  const std::string photo = WritePhoto("kamvista copy 写真.jpg", true);
  Show({photo});
  Copy();

  std::string expected;
  // Built from the reader's lines, not the list's rows, whose last cells show TABs as spaces.
  for (const ExifLine& line : m_dialog.m_reader.m_lines) expected += line + "\r\n";
  ASSERT_GT(expected.size(), 200u);
  // sizeof counts the terminating null, so sizeof + 1 is the label's length plus 2: the label and
  // the two TABs after it.
  EXPECT_EQ(expected.compare(0, sizeof kFileLineLabel + 1, std::string(kFileLineLabel) + "\t\t"), 0);
  EXPECT_EQ(m_dialog.m_clipText, expected);
  EXPECT_EQ(ClipboardAnsi(), expected) << "TABs kept, CR LF after every line, the last one too";
  EXPECT_EQ(ClipboardWide(), FromCp932(expected)) << "Japanese text reaches Unicode programs intact";
}

// Where the photo was taken: the position row right under the file's, with the decimal position in
// the last column, seen without scrolling; the GPS IFD's rows after its pointer's; and in the copy
// one line an entry, the position line after the GPS IFD's as the reader writes it.
TEST_F(TagListTest, AGpsPhotoShowsItsPositionAndCopiesOneEntryALine) {
  const std::string path = TempFolder() + "kamvista gps 位置.jpg";
  // The seconds are hundredths: 3120/100 is 31.2, so the latitude is 35 + 39/60 + 31.2/3600 =
  // 35.658667. In the same way 139, 44 and 43.5 give 139.745417.
  fixture::WriteFile(
      path, fixture::JpegWithApp1(
                fixture::Tiff()
                    .Ifd0({fixture::Ascii(exif_tag::kMake, "HINODE MOBILE"), fixture::ExifPointer(), fixture::GpsPointer()})
                    .ExifIfd({fixture::Short(exif_tag::kPixelXDimension, 4032)})
                    .GpsIfd({fixture::Ascii(gps_tag::kLatitudeRef, "N"),
                             fixture::Rationals(gps_tag::kLatitude, {35, 1, 39, 1, 3120, 100}),
                             fixture::Ascii(gps_tag::kLongitudeRef, "E"),
                             fixture::Rationals(gps_tag::kLongitude, {139, 1, 44, 1, 4350, 100}),
                             fixture::Rational(gps_tag::kAltitude, 4050, 100)})));
  m_written.push_back(path);
  Show({path});

  // Eleven rows: the file, the position, the make, the Exif pointer and its one entry, then the
  // GPS pointer in row 5 and its five entries in rows 6 to 10.
  ASSERT_EQ(RowCount(), 1 + 1 + 2 + 1 + 5 + 1);
  EXPECT_EQ(Row(1), (Cells{kPositionLabel, "35°39'31.2\"N 139°44'43.5\"E", "35.658667, 139.745417"}));
  EXPECT_EQ(Row(5).name.find("GPS IFDへのポインタ："), 0u);
  EXPECT_EQ(Row(6), (Cells{"緯度の南北：               ", "N ", "北緯"}));
  EXPECT_EQ(Row(7), (Cells{"緯度：                     ", "", "35°39'31.2\""}));
  EXPECT_EQ(Row(10), (Cells{"高度：                     ", "", "40.5 m"}));

  Copy();
  std::string expected;
  for (const ExifLine& line : m_dialog.m_reader.m_lines) {
    // A line break inside an entry would split it in two in the copied text.
    EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << line;
    expected += line + "\r\n";
  }
  EXPECT_EQ(ClipboardAnsi(), expected);
  const std::string positionLine =
      std::string(kPositionLabel) + "\t35°39'31.2\"N 139°44'43.5\"E\t35.658667, 139.745417\r\n";
  // Must stop the test when it fails: the subtraction below is unsigned and would wrap round.
  ASSERT_GT(expected.size(), positionLine.size());
  EXPECT_EQ(expected.substr(expected.size() - positionLine.size()), positionLine) << "last, after the GPS IFD's lines";
}

// Without lines the text is empty and nothing is copied: whatever the user had on the clipboard
// stays, and no earlier photo's listing reappears.
TEST_F(TagListTest, CopyWithoutLinesLeavesTheClipboardAlone) {
  PutOnClipboard("before the first photo");
  // The list shows its forty blank rows at this point, yet the reader has no lines, so there is
  // nothing to copy.
  Copy();
  EXPECT_EQ(ClipboardAnsi(), "before the first photo");
  EXPECT_EQ(m_dialog.m_clipText, "");

  const std::string photo = WritePhoto("kamvista copy then plain.jpg", true);
  const std::string plain = WritePhoto("kamvista copy plain.jpg", false);
  Show({photo, plain});
  Copy();
  // Proves that the first copy worked and left text behind, which the last two checks need in
  // order to mean anything.
  ASSERT_NE(ClipboardAnsi().find("kamvista copy then plain.jpg\r\n"), std::string::npos);

  PutOnClipboard("the user's own text");
  m_dialog.OnNextPhoto();
  Pump();
  ASSERT_TRUE(m_dialog.m_reader.m_lines.empty());
  Copy();
  EXPECT_EQ(ClipboardAnsi(), "the user's own text");
  EXPECT_EQ(m_dialog.m_clipText, "");
}

// The check box is the user's until the dialog closes; copying must not put back the start value.
TEST_F(TagListTest, CopyKeepsTheCheckBoxTheUserTicked) {
  const std::string photo = WritePhoto("kamvista copy check.jpg", true);
  Show({photo});
  SendMessageA(Item(IDC_EXPANDSTART), BM_CLICK, 0, 0);
  ASSERT_EQ(SendMessageA(Item(IDC_EXPANDSTART), BM_GETCHECK, 0, 0), BST_CHECKED);
  Copy();
  EXPECT_EQ(SendMessageA(Item(IDC_EXPANDSTART), BM_GETCHECK, 0, 0), BST_CHECKED);
  // The tick lives in the control alone until the dialog closes: copying may neither reset the box
  // from this member nor store the box in it.
  EXPECT_EQ(m_dialog.m_expandPicture, 0) << "takes effect at the next start";

  // Destroying the window is what stores the tick in the global, so every check that reads the
  // control has to come before it.
  DestroyWindow(m_dialog.m_window);
  EXPECT_EQ(g_expandPicture, 1) << "stored when the dialog goes away";
}

}  // namespace
