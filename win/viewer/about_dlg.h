// The viewer's about box.
#pragma once

#include "framework/dialog.h"

// Template 100: everything it does is the dialog template's and the framework's.
class CAboutDlg : public Dialog {
 public:
  CAboutDlg();
};
