// The viewer's main dialog made modeless before each test, so that the test owns the message loop,
// with the application object whose settings key (named after the test program) is removed before
// and after each test; the files a test listed in m_written go afterwards too.
#pragma once

#include <windows.h>
// commctrl.h needs windows.h first.
#include <commctrl.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "viewer/app_settings.h"
#include "viewer/viewer_app.h"
#include "viewer/viewer_dlg.h"

namespace wintest {

class ViewerDialogTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_LISTVIEW_CLASSES};
    InitCommonControlsEx(&controls);
  }
  void SetUp() override {
    RegDeleteTreeA(HKEY_CURRENT_USER, AppKeyPath().c_str());
    g_expandPicture = 0;
    m_app.SetRegistryKey(kViewerRegistryKey);
    m_app.m_mainDialog = &m_dialog;
    ASSERT_TRUE(m_dialog.Create());
    Pump();
  }
  void TearDown() override {
    m_app.m_mainDialog = nullptr;
    if (m_dialog.m_window) DestroyWindow(m_dialog.m_window);
    for (const std::string& path : m_written) DeleteFileA(path.c_str());
    RegDeleteTreeA(HKEY_CURRENT_USER, AppKeyPath().c_str());
  }

  std::string AppKeyPath() const {
    return std::string("Software\\") + kViewerRegistryKey + "\\" + m_app.m_appName;
  }
  // Handles whatever is queued.
  static void Pump() {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageA(&message);
    }
  }

  CViewerApp m_app;
  CViewerDlg m_dialog;
  std::vector<std::string> m_written;
};

}  // namespace wintest
