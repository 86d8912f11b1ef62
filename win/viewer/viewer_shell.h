// What the viewer asks of the system on the user's behalf and then waits for: the context menu, the
// browser for an address, the save dialog. A dialog holds these as replaceable calls, so that the
// tests see each request, and answer it, instead of a browser and a modal loop they cannot end.
#pragma once

#include <windows.h>
// commdlg.h needs windows.h first.
#include <commdlg.h>

struct ViewerShell {
  // The context menu at a point of the screen: the command chosen, or 0.
  UINT (*trackMenu)(HMENU menu, UINT flags, POINT at, HWND owner);
  // Opens an address in the user's default browser, through the shell.
  void (*openUrl)(HWND owner, const char* url);
  // The standard save dialog: true with the chosen name in request.lpstrFile, false when the user
  // cancelled (or the dialog could not open).
  bool (*askSaveName)(OPENFILENAMEA& request);
};

// The system's own: TrackPopupMenuEx, ShellExecuteA's "open", GetSaveFileNameA.
ViewerShell SystemShell();
