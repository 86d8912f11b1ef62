// The viewer's application object and its about box.
#pragma once

#include "framework/app.h"
#include "framework/dialog.h"

class CViewerApp : public App {
 public:
  // Runs the main dialog; false in every case, so the program ends when the dialog closes.
  bool InitInstance() override;
};

// Template 100: everything it does is the dialog template's and the framework's.
class CAboutDlg : public Dialog {
 public:
  CAboutDlg();
};

// The text SetRegistryKey gets: Kamvista's setting has always lived under this key.
extern const char kViewerRegistryKey[];
