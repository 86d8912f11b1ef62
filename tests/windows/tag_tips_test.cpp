// The tag list's tips, as a user meets them: the system's pointer is put on a cell of the real list and
// left there, and what the tip window then shows is read back from it. The pointer is the whole
// display's, so the suite runs alone (SERIAL), with the dialog kept above every other window.
#include <windows.h>
// commctrl.h needs windows.h first.
#include <commctrl.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "res/resource.h"
#include "tests/windows/pump.h"
#include "tests/windows/viewer_fixture.h"
#include "tests/windows/win_test_support.h"
#include "viewer/viewer_dlg.h"

namespace {

using wintest::FromCp932;

// What a user waits at most before giving up on a tip: well past the system's show delay.
constexpr DWORD kPatienceMs = 3000;
// How long a tip that should not come is given to come all the same.
constexpr DWORD kNoTipMs = 1500;

class TagTipsTest : public wintest::ViewerDialogTest {
 protected:
  void SetUp() override {
    ViewerDialogTest::SetUp();
    Open();
    // Nothing of another program may come between the pointer and the list.
    SetWindowPos(m_dialog.m_window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    PointAway();
  }
  void TearDown() override {
    PointAway();
    ViewerDialogTest::TearDown();
  }

  HWND List() const { return Item(IDC_TAGLIST); }

  // The dialog's tip window: a tooltip control owned by the dialog.
  HWND Tip() const {
    HWND found = nullptr;
    for (HWND window : ThreadWindows()) {
      if (wintest::ClassName(window) == TOOLTIPS_CLASSA && GetWindow(window, GW_OWNER) == m_dialog.m_window) {
        EXPECT_EQ(found, nullptr) << "one tip window";
        found = window;
      }
    }
    return found;
  }
  static std::vector<HWND> ThreadWindows() {
    std::vector<HWND> windows;
    EnumThreadWindows(GetCurrentThreadId(), wintest::CollectWindow, reinterpret_cast<LPARAM>(&windows));
    return windows;
  }

  // The middle of a cell, on the screen.
  POINT CellCentre(int row, int column) const {
    RECT cell = {};
    cell.top = column;
    cell.left = LVIR_BOUNDS;
    EXPECT_TRUE(SendMessageA(List(), LVM_GETSUBITEMRECT, row, reinterpret_cast<LPARAM>(&cell)));
    if (column == 0)
      cell.right = cell.left + static_cast<int>(SendMessageA(List(), LVM_GETCOLUMNWIDTH, 0, 0));
    POINT at = {(cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2};
    ClientToScreen(List(), &at);
    return at;
  }

  // The pointer at the top left corner of the screen, away from the dialog at its right edge.
  static void PointAway() {
    SetCursorPos(0, 0);
    wintest::PumpPending();
  }
  void PointAt(POINT at) const {
    ASSERT_EQ(WindowFromPoint(at), List()) << "the list is under " << at.x << "," << at.y;
    SetCursorPos(at.x, at.y);
  }

  // The text of the tip on show, waiting up to `patienceMs` for one; "(none)" when none showed.
  std::wstring ShownTip(DWORD patienceMs) const {
    const HWND tip = Tip();
    if (!tip) return L"(no tip window)";
    if (!wintest::PumpUntil([&] { return IsWindowVisible(tip) != FALSE; }, patienceMs)) return L"(none)";
    TTTOOLINFOW tool = {};
    tool.cbSize = TTTOOLINFOW_V2_SIZE;
    if (!SendMessageW(tip, TTM_GETCURRENTTOOLW, 0, reinterpret_cast<LPARAM>(&tool)))
      return L"(no current tool)";
    std::wstring text(4096, L'\0');
    tool.lpszText = text.data();
    SendMessageW(tip, TTM_GETTEXTW, text.size(), reinterpret_cast<LPARAM>(&tool));
    text.resize(wcslen(text.c_str()));
    return text;
  }
  // What a user sees after resting the pointer on a cell: the tip's text, or "(none)".
  std::wstring RestOn(int row, int column, DWORD patienceMs = kPatienceMs) const {
    PointAt(CellCentre(row, column));
    return ShownTip(patienceMs);
  }
};

// Every column, the narrow ones of the seed: cut names, a cut value in the dragged-open value column,
// a cut meaning shown as the list shows it (TABs gone), texts that fit. The rests go from cell to cell
// as a hand would, so a tip must also give way to the next cell's, or to none.
TEST_F(TagTipsTest, ACutCellShowsItsWholeTextAndAWholeOneNone) {
  SendMessageA(List(), LVM_SETCOLUMNWIDTH, 1, 40);
  const std::string fileLabel = "画像ファイル：             ";
  // 表 and ソ end in byte 0x5C, a backslash on its own.
  const std::string longName = "表示ソフトの説明 & その他の長い項目名";
  const std::string longValue = "長い値の文字列：1/3200 秒";
  const std::string flashMeaning = "bit 0    0    ストロボ発光せず、とても長い説明がここに続きます";
  m_dialog.FillTagList({
      fileLabel + "\t\ta.jpg",
      "x\ty\tz",
      longName + "\t" + longValue + "\t短い",
      "絞り値：\t  \t\tbit 0   \t0   \tストロボ発光せず、とても長い説明がここに続きます",
  });
  wintest::PumpPending();

  struct Case {
    int row, column;
    std::wstring tip;
  };
  const Case cases[] = {
      {0, 0, FromCp932(fileLabel)},
      {0, 2, L"(none)"},
      {1, 0, L"(none)"},
      {2, 0, FromCp932(longName)},
      {2, 1, FromCp932(longValue)},
      {2, 2, L"(none)"},
      {3, 2, FromCp932(flashMeaning)},
      {1, 1, L"(none)"},
      {3, 0, L"(none)"},
      {0, 0, FromCp932(fileLabel)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "row " << c.row << " column " << c.column);
    const bool cut = c.tip != L"(none)";
    EXPECT_EQ(RestOn(c.row, c.column, cut ? kPatienceMs : kNoTipMs), c.tip);
  }
}

// A new photo's rows under a resting pointer: the tip of the old row goes at once, and the next
// movement brings the new row's, never the old text.
TEST_F(TagTipsTest, NewRowsTakeTheOldTipAway) {
  const std::string before = "前の写真のとても長い項目名がここに";
  const std::string after = "次の写真のやはり長い項目名がここに";
  m_dialog.FillTagList({before + "\t\tx"});
  wintest::PumpPending();
  ASSERT_EQ(RestOn(0, 0), FromCp932(before));

  m_dialog.FillTagList({after + "\t\tx"});
  EXPECT_FALSE(IsWindowVisible(Tip()));
  POINT at = CellCentre(0, 0);
  ++at.x;
  PointAt(at);
  EXPECT_EQ(ShownTip(kPatienceMs), FromCp932(after));
}

}  // namespace
