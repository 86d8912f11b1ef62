// The application object: one per process, created as a global before WinMain runs. It knows the
// program's name, runs its start-up, and keeps the registry profile the program's settings live in.
#pragma once

#include <windows.h>

#include <string>

#include "framework/profile.h"

class Dialog;

class App {
 public:
  App();
  virtual ~App();
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  // The one live application object, or null before it is constructed and after it is destroyed.
  static App* Current();

  // What WinMain does: InitInstance, then a message loop until WM_QUIT if it asked for one. The
  // result is the exit code: 0 when InitInstance said no, else WM_QUIT's.
  int Run(HINSTANCE instance);

  // Start-up; false ends the program at once (a dialog-based program does all its work in here).
  virtual bool InitInstance() { return true; }

  // Profile values go to HKEY_CURRENT_USER\Software\<registryKey>\<application name>\<section>
  // from here on. Until this is called the profile holds nothing and keeps nothing.
  void SetRegistryKey(const std::string& registryKey);
  int GetProfileInt(const std::string& section, const std::string& entry, int defaultValue) const;
  bool WriteProfileInt(const std::string& section, const std::string& entry, int value) const;

  // The module resources come from and dialogs belong to.
  HINSTANCE m_instance;
  // The executable's file name without its extension: the registry key and message box caption.
  std::string m_appName;
  // The window that owns dialogs and message boxes started without an owner; not owned.
  Dialog* m_mainDialog = nullptr;

 private:
  Profile m_profile;
};

// The module that holds the program's resources: the application's, else the executable.
HINSTANCE ResourceInstance();

// The window a dialog or message box without an owner of its own should belong to: the main
// dialog's window when there is one, else the thread's active window (possibly none).
HWND DefaultOwnerWindow();

// A message box captioned with the application name (the program's file name when no application
// object runs), owned by owner or else the default owner; the result of MessageBoxA.
int AppMessageBox(const std::string& text, UINT type = MB_OK, HWND owner = nullptr);
