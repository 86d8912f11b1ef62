// The viewer's application object.
#pragma once

#include "framework/app.h"

class CViewerApp : public App {
 public:
  // Runs the main dialog; false in every case, so the program ends when the dialog closes.
  bool InitInstance() override;
};

// The text SetRegistryKey gets: Kamvista's setting has always lived under this key.
extern const char kViewerRegistryKey[];
