#include "framework/app.h"

#include "framework/dialog.h"
#include "text/cp932.h"

namespace {

App* g_currentApp = nullptr;

std::string ExecutablePath() {
  // MAX_PATH is the ANSI functions' limit anyway; a longer path comes back cut, still terminated.
  char path[MAX_PATH] = {};
  const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
  return std::string(path, length < MAX_PATH ? length : MAX_PATH - 1);
}

// The executable's file name without its extension.
std::string ProgramName() { return std::string(cp932::NameWithoutExtension(ExecutablePath())); }

}  // namespace

App::App() : m_instance(GetModuleHandleA(nullptr)), m_appName(ProgramName()) { g_currentApp = this; }

App::~App() {
  if (g_currentApp == this) g_currentApp = nullptr;
}

App* App::Current() { return g_currentApp; }

int App::Run(HINSTANCE instance) {
  m_instance = instance;
  if (!InitInstance()) return 0;
  MSG msg = {};
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  return static_cast<int>(msg.wParam);
}

void App::SetRegistryKey(const std::string& registryKey) { m_profile = Profile(registryKey, m_appName); }

int App::GetProfileInt(const std::string& section, const std::string& entry, int defaultValue) const {
  return m_profile.GetInt(section, entry, defaultValue);
}

bool App::WriteProfileInt(const std::string& section, const std::string& entry, int value) const {
  return m_profile.WriteInt(section, entry, value);
}

HINSTANCE ResourceInstance() {
  const App* app = App::Current();
  return app ? app->m_instance : GetModuleHandleA(nullptr);
}

HWND DefaultOwnerWindow() {
  const App* app = App::Current();
  if (app && app->m_mainDialog && app->m_mainDialog->m_window) return app->m_mainDialog->m_window;
  return GetActiveWindow();
}

int AppMessageBox(const std::string& text, UINT type, HWND owner) {
  const App* app = App::Current();
  const std::string caption = app ? app->m_appName : ProgramName();
  return MessageBoxA(owner ? owner : DefaultOwnerWindow(), text.c_str(), caption.c_str(), type);
}
