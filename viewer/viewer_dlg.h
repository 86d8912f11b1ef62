// The viewer's main dialog (template 102): the whole user interface of the program.
#pragma once

#include <windows.h>

#include "framework/dialog.h"

class CViewerDlg : public Dialog {
 public:
  explicit CViewerDlg(HWND parent = nullptr);

  // Check box IDC_EXPANDSTART; any non-zero value means on. Loaded from the ExpandPicture setting
  // at start and stored from the box when the dialog goes away.
  int m_expandPicture = 0;

 protected:
  BOOL OnInitDialog() override;
  bool OnSysCommand(UINT command, LPARAM lParam) override;
  void OnDestroy() override;
  void DoDataExchange(DataExchange& exchange) override;
  // Enter must not end the program: the dialog stays open.
  void OnOK() override {}

 private:
  void AddAboutEntry();
};
