#include "viewer/viewer_dlg.h"

#include <string>

#include "framework/app.h"
#include "res/resource.h"
#include "viewer/app_settings.h"
#include "viewer/viewer_app.h"

CViewerDlg::CViewerDlg(HWND parent) : Dialog(IDD_KAMVISTA_DIALOG, parent) {}

void CViewerDlg::DoDataExchange(DataExchange& exchange) { exchange.Check(IDC_EXPANDSTART, m_expandPicture); }

void CViewerDlg::AddAboutEntry() {
  const HMENU systemMenu = GetSystemMenu(m_window, FALSE);
  if (!systemMenu) return;
  char text[256] = {};
  if (LoadStringA(ResourceInstance(), IDS_ABOUTBOX, text, sizeof text) <= 0 || text[0] == '\0') return;
  AppendMenuA(systemMenu, MF_SEPARATOR, 0, nullptr);
  AppendMenuA(systemMenu, MF_STRING, IDM_ABOUTBOX, text);
}

BOOL CViewerDlg::OnInitDialog() {
  Dialog::OnInitDialog();
  AddAboutEntry();

  CAppSettings settings;
  settings.Load();
  m_expandPicture = g_expandPicture;
  UpdateData(false);
  return TRUE;
}

bool CViewerDlg::OnSysCommand(UINT command, LPARAM lParam) {
  if ((command & 0xFFF0) != IDM_ABOUTBOX) return Dialog::OnSysCommand(command, lParam);
  CAboutDlg about;
  about.DoModal();
  return true;
}

// The only place the check box is read back: a change during the run takes effect at the next start.
void CViewerDlg::OnDestroy() {
  Dialog::OnDestroy();
  CAppSettings settings;
  UpdateData(true);
  g_expandPicture = m_expandPicture;
  settings.Save();
}
