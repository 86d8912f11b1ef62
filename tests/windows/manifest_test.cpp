// Kamvista.exe's application manifest: read back from the program's resources, turned into an
// activation context the way the loader does it at start (system DPI awareness, Common Controls 6),
// and seen at work in the running viewer. This suite links the same resources, so it runs under
// the same manifest too. It runs alone: the viewer it starts carries the caption other suites look
// for.
#include <windows.h>
// commctrl.h, psapi.h and shlwapi.h need windows.h first.
#include <commctrl.h>
#include <psapi.h>
#include <shlwapi.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/windows/win_test_support.h"

namespace {

// The resource the loader reads a program's manifest from: RT_MANIFEST (24), number 1.
constexpr WORD kManifestType = 24;
constexpr WORD kProgramManifest = 1;
constexpr wchar_t kWindowsSettings2005[] = L"http://schemas.microsoft.com/SMI/2005/WindowsSettings";
constexpr wchar_t kWindowsSettings2016[] = L"http://schemas.microsoft.com/SMI/2016/WindowsSettings";

// The build puts the program two folders above the tests: build/<arch>/tests/windows.
std::wstring ViewerPath() {
  wchar_t self[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::wstring path = self;
  path.resize(path.find_last_of(L'\\'));
  return path + L"\\..\\..\\Kamvista.exe";
}

BOOL CALLBACK CollectName(HMODULE, LPCWSTR, LPWSTR name, LONG_PTR names) {
  reinterpret_cast<std::vector<ULONG_PTR>*>(names)->push_back(reinterpret_cast<ULONG_PTR>(name));
  return TRUE;
}

// The path the process loaded comctl32 from, or "" when it has not loaded it.
std::wstring CommonControlsOf(HANDLE process) {
  HMODULE modules[512];
  DWORD size = 0;
  if (!EnumProcessModules(process, modules, sizeof modules, &size)) return L"";
  for (DWORD i = 0; i < size / sizeof(HMODULE); ++i) {
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameExW(process, modules[i], path, MAX_PATH);
    if (StrStrIW(path, L"comctl32.dll")) return path;
  }
  return L"";
}

// Common Controls 6 is a side-by-side assembly: it is loaded from the assembly's own folder, never
// from the system folder. (Wine's copy reports 5.81 as its version either way.)
bool IsCommonControlsSix(const std::wstring& path) {
  return StrStrIW(path.c_str(), L"microsoft.windows.common-controls") && StrStrIW(path.c_str(), L"_6.0.");
}

class ActivationContext {
 public:
  explicit ActivationContext(const std::wstring& module) {
    ACTCTXW description = {};
    description.cbSize = sizeof description;
    description.dwFlags = ACTCTX_FLAG_RESOURCE_NAME_VALID;
    description.lpSource = module.c_str();
    description.lpResourceName = MAKEINTRESOURCEW(kProgramManifest);
    m_context = CreateActCtxW(&description);
  }
  ~ActivationContext() {
    if (Valid()) ReleaseActCtx(m_context);
  }
  ActivationContext(const ActivationContext&) = delete;
  ActivationContext& operator=(const ActivationContext&) = delete;
  bool Valid() const { return m_context != INVALID_HANDLE_VALUE; }
  HANDLE Get() const { return m_context; }

 private:
  HANDLE m_context = INVALID_HANDLE_VALUE;
};

TEST(Manifest, TheProgramCarriesExactlyOneForTheLoader) {
  const HMODULE viewer = LoadLibraryExW(ViewerPath().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(viewer, nullptr);
  std::vector<ULONG_PTR> names;
  EnumResourceNamesW(viewer, MAKEINTRESOURCEW(kManifestType), CollectName,
                     reinterpret_cast<LONG_PTR>(&names));
  FreeLibrary(viewer);
  EXPECT_EQ(names, std::vector<ULONG_PTR>{kProgramManifest});
}

// What the loader makes of it: system DPI awareness, asInvoker, and comctl32 redirected to the
// Common Controls 6 assembly.
TEST(Manifest, AsTheLoaderReadsIt) {
  const ActivationContext context(ViewerPath());
  ASSERT_TRUE(context.Valid()) << "the manifest does not parse: error " << GetLastError();

  // System aware, said for Windows before 10 version 1607 and after it. (Wine makes every program
  // per-monitor aware whatever it declares, so only the declaration can be checked here.)
  wchar_t value[64] = {};
  SIZE_T written = 0;
  ASSERT_TRUE(QueryActCtxSettingsW(0, context.Get(), kWindowsSettings2005, L"dpiAware", value, 64, &written));
  EXPECT_STREQ(value, L"true");
  ASSERT_TRUE(
      QueryActCtxSettingsW(0, context.Get(), kWindowsSettings2016, L"dpiAwareness", value, 64, &written));
  EXPECT_STREQ(value, L"system");

  ACTIVATION_CONTEXT_RUN_LEVEL_INFORMATION runLevel = {};
  ASSERT_TRUE(QueryActCtxW(0, context.Get(), nullptr, RunlevelInformationInActivationContext, &runLevel,
                           sizeof runLevel, nullptr));
  EXPECT_EQ(runLevel.RunLevel, ACTCTX_RUN_LEVEL_AS_INVOKER);

  ULONG_PTR cookie = 0;
  ASSERT_TRUE(ActivateActCtx(context.Get(), &cookie));
  ACTCTX_SECTION_KEYED_DATA found = {};
  found.cbSize = sizeof found;
  const BOOL redirected = FindActCtxSectionStringW(0, nullptr, ACTIVATION_CONTEXT_SECTION_DLL_REDIRECTION,
                                                   L"comctl32.dll", &found);
  DeactivateActCtx(0, cookie);
  ASSERT_TRUE(redirected) << "comctl32.dll comes from the system folder: no Common Controls 6";

  // The assembly that supplies it.
  std::vector<BYTE> buffer(4096);
  DWORD index = found.ulAssemblyRosterIndex;
  ASSERT_TRUE(QueryActCtxW(0, context.Get(), &index, AssemblyDetailedInformationInActivationContext,
                           buffer.data(), buffer.size(), nullptr));
  const auto* assembly =
      reinterpret_cast<const ACTIVATION_CONTEXT_ASSEMBLY_DETAILED_INFORMATION*>(buffer.data());
  const std::wstring identity = assembly->lpAssemblyEncodedAssemblyIdentity;
  EXPECT_NE(identity.find(L"Microsoft.Windows.Common-Controls"), std::wstring::npos);
  EXPECT_NE(identity.find(L"version=\"6."), std::wstring::npos);
}

// This program links the same resources: the list views and buttons of the other suites that link
// them are version 6 too.
TEST(Manifest, ThisProgramRunsUnderIt) {
  INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_LISTVIEW_CLASSES};
  ASSERT_TRUE(InitCommonControlsEx(&controls));
  EXPECT_TRUE(IsCommonControlsSix(CommonControlsOf(GetCurrentProcess()))) << "loaded from the system folder";
}

struct FoundWindow {
  DWORD process;
  HWND window;
};

BOOL CALLBACK FindProcessDialog(HWND window, LPARAM found) {
  auto* wanted = reinterpret_cast<FoundWindow*>(found);
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  if (process != wanted->process || wintest::ClassName(window) != "#32770" || !IsWindowVisible(window))
    return TRUE;
  wanted->window = window;
  return FALSE;
}

// The program itself, started as a user starts it.
TEST(Manifest, TheViewerRunsWithCommonControlsSix) {
  std::wstring commandLine = L"\"" + ViewerPath() + L"\"";
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION started = {};
  ASSERT_TRUE(CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                             &startup, &started));
  CloseHandle(started.hThread);
  WaitForInputIdle(started.hProcess, 30000);
  FoundWindow found = {started.dwProcessId, nullptr};
  for (int i = 0; i < 300 && !found.window; ++i) {
    EnumWindows(FindProcessDialog, reinterpret_cast<LPARAM>(&found));
    if (!found.window) Sleep(100);
  }
  ASSERT_NE(found.window, nullptr) << "the viewer's dialog did not show";
  EXPECT_EQ(wintest::WindowText(found.window), "かむびすた");
  const std::wstring comctl32 = CommonControlsOf(started.hProcess);
  EXPECT_TRUE(IsCommonControlsSix(comctl32)) << "loaded from the system folder";
  // Ended without being closed, so that it stores no setting in this prefix.
  TerminateProcess(started.hProcess, 0);
  WaitForSingleObject(started.hProcess, 10000);
  CloseHandle(started.hProcess);
}

}  // namespace
