// Drives the installer as a user does, for tests/installer/finish_page_test.sh:
//
//     installer_finish_driver.exe INSTALLER
//
// starts INSTALLER without /S, presses Next on the welcome page, waits for the finish page, checks
// that its 「かむびすた を起動する」 box is there and ticked, presses Finish, and then waits for the
// viewer's dialog: it must come up, started by the desktop's shell (explorer.exe), not by the
// installer. The viewer is closed again. One line per check ("ok: ..." or "FAILED: ..."); the exit
// status is the number of failures.
#include <windows.h>

#include <cstdio>
#include <string>

#include "tests/windows/started_program.h"

namespace {

constexpr char kRunBoxText[] = "かむびすた を起動する";
constexpr char kViewerCaption[] = "かむびすた";
constexpr int kNextButton = 1;  // NSIS: Next, Install and Finish are all button 1

int g_failures = 0;

void Check(bool ok, const std::string& what) {
  std::printf("%s: %s\n", ok ? "ok" : "FAILED", what.c_str());
  std::fflush(stdout);
  if (!ok) ++g_failures;
}

struct Search {
  DWORD process = 0;           // for top-level windows
  const char* text = nullptr;  // for children
  HWND found = nullptr;
};

std::string Text(HWND window) {
  char text[256] = {};
  GetWindowTextA(window, text, sizeof text);
  return text;
}

std::string ClassOf(HWND window) {
  char name[64] = {};
  GetClassNameA(window, name, sizeof name);
  return name;
}

BOOL CALLBACK FindTopLevel(HWND window, LPARAM search) {
  auto* s = reinterpret_cast<Search*>(search);
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  if (process != s->process || ClassOf(window) != "#32770" || !IsWindowVisible(window)) return TRUE;
  s->found = window;
  return FALSE;
}

BOOL CALLBACK FindChildByText(HWND window, LPARAM search) {
  auto* s = reinterpret_cast<Search*>(search);
  if (!IsWindowVisible(window) || Text(window) != s->text) return TRUE;
  s->found = window;
  return FALSE;
}

HWND InstallerWindow(DWORD process) {
  Search search;
  search.process = process;
  EnumWindows(FindTopLevel, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

HWND ChildWithText(HWND parent, const char* text) {
  Search search;
  search.text = text;
  EnumChildWindows(parent, FindChildByText, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// Presses Next until the finish page's box shows; nullptr when it never does.
HWND ReachTheFinishPage(DWORD process) {
  for (int tick = 0; tick < 1200; ++tick) {  // two minutes
    Sleep(100);
    const HWND installer = InstallerWindow(process);
    if (!installer) continue;
    if (const HWND box = ChildWithText(installer, kRunBoxText)) return box;
    // The welcome page's Next; during the installation it is disabled, and afterwards the installer
    // moves to the finish page by itself.
    const HWND next = GetDlgItem(installer, kNextButton);
    if (tick % 10 == 0 && next && IsWindowVisible(next) && IsWindowEnabled(next)) {
      SendMessageA(next, BM_CLICK, 0, 0);
    }
  }
  return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: installer_finish_driver INSTALLER\n", stderr);
    return 100;
  }
  std::string commandLine = std::string("\"") + argv[1] + "\"";
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION installer = {};
  if (!CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                      &installer)) {
    Check(false, "the installer starts");
    return g_failures;
  }
  CloseHandle(installer.hThread);

  const HWND box = ReachTheFinishPage(installer.dwProcessId);
  Check(box != nullptr, "the finish page offers to start the viewer");
  if (!box) {
    TerminateProcess(installer.hProcess, 1);
    return g_failures;
  }
  Check(SendMessageA(box, BM_GETCHECK, 0, 0) == BST_CHECKED, "the box is ticked");
  Check(FindWindowA("#32770", kViewerCaption) == nullptr, "no viewer runs before Finish");
  SendMessageA(GetDlgItem(InstallerWindow(installer.dwProcessId), kNextButton), BM_CLICK, 0, 0);
  DWORD code = 99;
  const bool ended = WaitForSingleObject(installer.hProcess, 60000) == WAIT_OBJECT_0;
  if (ended) GetExitCodeProcess(installer.hProcess, &code);
  CloseHandle(installer.hProcess);
  Check(ended && code == 0, "the installer ends with status 0 after Finish");

  // The viewer's first start in a new prefix takes a while.
  HWND viewer = nullptr;
  for (int tick = 0; tick < 600 && !viewer; ++tick) {
    viewer = FindWindowA("#32770", kViewerCaption);
    if (!viewer) Sleep(100);
  }
  Check(viewer != nullptr, "Finish starts the viewer");
  if (!viewer) return g_failures;
  DWORD viewerProcess = 0;
  GetWindowThreadProcessId(viewer, &viewerProcess);
  const PROCESSENTRY32 entry = wintest::ProcessEntry(viewerProcess);
  Check(_stricmp(entry.szExeFile, "Kamvista.exe") == 0,
        std::string("the viewer is Kamvista.exe: ") + entry.szExeFile);
  const PROCESSENTRY32 parent = wintest::ProcessEntry(entry.th32ParentProcessID);
  Check(entry.th32ParentProcessID != installer.dwProcessId && _stricmp(parent.szExeFile, "explorer.exe") == 0,
        std::string("the desktop's shell started it, not the installer: its parent is ") + parent.szExeFile);
  wintest::CloseProgram(viewer);
  return g_failures;
}
