#include "shellext/deliver_to_viewer.h"

#include <windows.h>
// shlobj.h needs windows.h first.
#include <shlobj.h>

#include <algorithm>
#include <cstring>

#include "handoff/contract.h"
#include "handoff/drop_block.h"
#include "owners/com_ptr.h"
#include "owners/owned.h"

namespace {

constexpr char kInstallPath[] = "\\Kamvista\\Kamvista.exe";
constexpr DWORD kPollMs = 100;

}  // namespace

HWND FindViewerWindow() { return FindWindowA(handoff::kViewerWindowClass, handoff::kViewerCaption); }

std::string InstalledViewerPath() {
  ItemIdList folder;
  if (FAILED(SHGetSpecialFolderLocation(nullptr, CSIDL_PROGRAM_FILES, folder.Out()))) return {};
  char path[MAX_PATH] = {};
  if (!SHGetPathFromIDListA(folder.Get(), path) || path[0] == '\0') return {};
  return std::string(path) + kInstallPath;
}

HWND StartViewer(const std::string& path, DWORD timeoutMs) {
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION started = {};
  char commandLine[] = " /h";  // CreateProcessA may write into the command line it is given
  // The program is named by its fixed path, so nothing is searched for; none of the selected paths
  // goes into the command line, and the shell's handles stay with the shell.
  if (!CreateProcessA(path.c_str(), commandLine, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                      &started)) {
    return nullptr;
  }
  const OwnedHandle process(started.hProcess);
  const OwnedHandle thread(started.hThread);

  const DWORD start = GetTickCount();
  WaitForInputIdle(process.Get(), timeoutMs);
  for (;;) {
    const DWORD elapsed = GetTickCount() - start;  // unsigned: right across the counter's wrap
    if (elapsed >= timeoutMs) return nullptr;
    Sleep(std::min(kPollMs, timeoutMs - elapsed));
    if (HWND viewer = FindViewerWindow()) return viewer;
    // A program that has ended will never show the dialog.
    if (WaitForSingleObject(process.Get(), 0) == WAIT_OBJECT_0) return nullptr;
  }
}

bool PostDropBlock(HWND viewer, const std::vector<unsigned char>& content) {
  OwnedGlobal block(GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, DropBlockAllocation(content.size())));
  if (!block) return false;
  {
    const GlobalLocked bytes(block.Get());
    if (!bytes.Get()) return false;
    std::memcpy(bytes.Get(), content.data(), content.size());
  }
  if (!PostMessageA(viewer, WM_DROPFILES, reinterpret_cast<WPARAM>(block.Get()), 0)) return false;
  block.Release();
  return true;
}
