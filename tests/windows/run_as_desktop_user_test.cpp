// run-as-desktop-user, the installer's way of starting the viewer: the program it names is started by
// the shell that runs the desktop (explorer.exe), not by the caller, so it runs with the rights of
// the desktop's user whatever the caller's. The stand-in program is Orvo's fake viewer, copied to a
// folder of its own and told to show a window whose caption no other suite looks for.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "tests/windows/started_program.h"
#include "tests/windows/win_test_support.h"

namespace {

constexpr char kFakeCaption[] = "orvo fake viewer, silent";

// A path of this machine as Wine shows it to programs: the root is drive Z:.
std::string WinePath(std::string unixPath) {
  for (char& c : unixPath) {
    if (c == '/') c = '\\';
  }
  return "Z:" + unixPath;
}

// The fake viewer in a folder of its own, whose name code page 932 writes but ASCII does not.
class FakeProgram : public wintest::ProgramCopy {
 public:
  FakeProgram()
      : ProgramCopy(wintest::TempFolder() + "desktop start 起動\\", "viewer.exe", WinePath(FAKE_VIEWER_EXE),
                    "silent") {}
};

// Runs the helper with the given command-line arguments; its exit code.
int RunHelper(const std::string& arguments) {
  std::string commandLine = "\"" + WinePath(RUN_AS_DESKTOP_USER_EXE) + "\" " + arguments;
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  if (!CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                      &process)) {
    return -1;
  }
  CloseHandle(process.hThread);
  DWORD code = 99;
  if (WaitForSingleObject(process.hProcess, 30000) == WAIT_OBJECT_0)
    GetExitCodeProcess(process.hProcess, &code);
  CloseHandle(process.hProcess);
  return static_cast<int>(code);
}

HWND WaitForWindow(const char* caption, DWORD timeoutMs) {
  for (DWORD waited = 0; waited < timeoutMs; waited += 100) {
    if (const HWND window = FindWindowA("#32770", caption)) return window;
    Sleep(100);
  }
  return nullptr;
}

TEST(RunAsDesktopUser, TheDesktopShellStartsTheProgram) {
  ASSERT_EQ(FindWindowA("#32770", kFakeCaption), nullptr) << "a fake viewer is left over";
  const FakeProgram program;
  ASSERT_TRUE(program.Copied());
  EXPECT_EQ(RunHelper("\"" + program.Path() + "\""), 0);
  const HWND window = WaitForWindow(kFakeCaption, 30000);
  ASSERT_NE(window, nullptr) << "the program did not start";
  DWORD processId = 0;
  GetWindowThreadProcessId(window, &processId);
  const PROCESSENTRY32 parent = wintest::ProcessEntry(wintest::ProcessEntry(processId).th32ParentProcessID);
  EXPECT_EQ(_stricmp(parent.szExeFile, "explorer.exe"), 0)
      << "started by " << parent.szExeFile << ", not by the desktop's shell";
  EXPECT_EQ(program.CommandLine().find(" /"), std::string::npos) << "no arguments: " << program.CommandLine();
  wintest::CloseProgram(window);
}

TEST(RunAsDesktopUser, WrongUseStartsNothing) {
  const FakeProgram program;
  ASSERT_TRUE(program.Copied());
  EXPECT_EQ(RunHelper(""), 2);
  EXPECT_EQ(RunHelper("\"" + program.Path() + "\" more"), 2);
  EXPECT_EQ(RunHelper("\"\""), 2);
  Sleep(500);
  EXPECT_EQ(FindWindowA("#32770", kFakeCaption), nullptr);
  EXPECT_EQ(program.CommandLine(), "") << "the program never ran";
}

}  // namespace
