#include "viewer/viewer_shell.h"

#include <shellapi.h>

namespace {

UINT TrackMenu(HMENU menu, UINT flags, POINT at, HWND owner) {
  return static_cast<UINT>(TrackPopupMenuEx(menu, flags | TPM_RETURNCMD, at.x, at.y, owner, nullptr));
}

// The address goes as the file to open, never as a command line, as the photo does in
// OpenCurrentFile; the shell hands an http address to the default browser.
void OpenUrl(HWND owner, const char* url) {
  ShellExecuteA(owner, "open", url, nullptr, nullptr, SW_SHOWNORMAL);
}

bool AskSaveName(OPENFILENAMEA& request) { return GetSaveFileNameA(&request) != FALSE; }

}  // namespace

ViewerShell SystemShell() { return {TrackMenu, OpenUrl, AskSaveName}; }
