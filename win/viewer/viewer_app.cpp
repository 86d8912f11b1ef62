#include "viewer/viewer_app.h"

#include <windows.h>

#include <commctrl.h>

#include "viewer/viewer_dlg.h"

const char kViewerRegistryKey[] = "アプリケーション ウィザードで生成されたローカル アプリケーション";

bool CViewerApp::InitInstance() {
  // The main dialog's list view is a common control.
  InitCommonControls();
  App::InitInstance();
  SetRegistryKey(kViewerRegistryKey);

  CViewerDlg dialog;
  m_mainDialog = &dialog;
  dialog.DoModal();
  m_mainDialog = nullptr;
  return false;
}
