// The main dialog made modeless in this process, the way the viewer suites drive it: the test owns the
// message loop and sees what the dialog posts. The test program's settings key is gone before and
// after each test, so no test sees a setting another one stored, and a test can plant or read the
// stored setting through Setting(); the files a test listed in m_written go afterwards too.
#pragma once

#include <windows.h>
// commctrl.h needs windows.h first.
#include <commctrl.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/app.h"
#include "res/resource.h"
#include "tests/windows/pump.h"
#include "tests/windows/registry_value.h"
#include "text/cp932.h"
#include "viewer/app_settings.h"
#include "viewer/viewer_app.h"
#include "viewer/viewer_dlg.h"
#include "viewer_rules/tag_row.h"

namespace wintest {

class ViewerDialogTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_LISTVIEW_CLASSES};
    InitCommonControlsEx(&controls);
  }
  void SetUp() override {
    ForgetSettings();
    ASSERT_FALSE(KeyExists(SettingsKey())) << "left over from an earlier run";
    g_expandPicture = 0;
    m_app.SetRegistryKey(kViewerRegistryKey);
  }
  void TearDown() override {
    m_app.m_mainDialog = nullptr;
    if (m_dialog.m_window) DestroyWindow(m_dialog.m_window);
    for (const std::string& path : m_written) DeleteFileA(path.c_str());
    ForgetSettings();
  }

  // The dialog from template 102, with this test's application object as the program's.
  void Open() {
    m_app.m_mainDialog = &m_dialog;
    ASSERT_TRUE(m_dialog.Create());
    Pump();
  }
  // Handles whatever is queued, so that what a step posts can be told apart afterwards, and waits
  // for a photo the enlarged window is still decoding (it goes on from a timer after a repaint).
  static void Pump() { wintest::PumpUntilShown(); }
  // What is queued, as the modal loop would handle it: the dialog manager sees the keys first.
  void PumpAsDialog() const { wintest::PumpPending(m_dialog.m_window); }
  HWND Item(int id) const { return GetDlgItem(m_dialog.m_window, id); }
  // The text of one cell of the tag list.
  std::string CellText(int row, int column) const {
    char text[4096] = {};
    LVITEMA item = {};
    item.iSubItem = column;
    item.pszText = text;
    item.cchTextMax = sizeof text;
    SendMessageA(Item(IDC_TAGLIST), LVM_GETITEMTEXTA, row, reinterpret_cast<LPARAM>(&item));
    return text;
  }
  // The table on screen is the photo's: one row for each line a reader of its own gives for the file,
  // split and shown as the list shows a line, the first naming the file in its last cell, and entries
  // after it.
  void ExpectTableOf(const std::string& path) const {
    const auto reader = std::make_unique<CExifReader>();
    reader->Read(path);
    const std::vector<ExifLine>& lines = reader->m_lines;
    EXPECT_GT(lines.size(), 1u) << "the file line and the EXIF entries";
    const auto rows = static_cast<std::size_t>(SendMessageA(Item(IDC_TAGLIST), LVM_GETITEMCOUNT, 0, 0));
    ASSERT_EQ(rows, lines.size());
    std::string shown;
    for (std::size_t row = 0; row < rows; ++row) {
      const TagCells cells = SplitTagLine(lines[row]);
      ShownCell(cells.meaning, shown);
      const int at = static_cast<int>(row);
      EXPECT_EQ(CellText(at, 0), cells.name) << "row " << row;
      EXPECT_EQ(CellText(at, 1), cells.value) << "row " << row;
      EXPECT_EQ(CellText(at, 2), shown) << "row " << row;
    }
    EXPECT_EQ(CellText(0, 2), std::string(cp932::AfterLastBackslash(path)));
  }
  // HKCU\Software\<registry key>\<program name>: where the setting goes.
  std::string SettingsKey() const {
    return std::string("Software\\") + kViewerRegistryKey + "\\" + m_app.m_appName;
  }
  void ForgetSettings() const { RegDeleteTreeA(HKEY_CURRENT_USER, SettingsKey().c_str()); }
  // The one setting the viewer stores, as the registry holds it.
  RegistryValue Setting() const { return {SettingsKey() + "\\PelmoraSettings", "ExpandPicture"}; }

  CViewerApp m_app;
  CViewerDlg m_dialog;
  std::vector<std::string> m_written;
};

}  // namespace wintest
