// run-as-desktop-user PROGRAM: has the shell that runs the desktop start PROGRAM, so that it runs as
// the user signed in to the desktop, with that shell's rights, whatever the caller's rights are. The
// installer runs elevated, perhaps as another account that an administrator typed in; a program it
// started itself would run the same way. It never starts the program itself.
//
// Exit status: 0 the shell took the request, 1 no desktop shell to ask (the program is not started),
// 2 wrong use.
#include <windows.h>
// exdisp.h, shlobj.h and shellapi.h need windows.h first.
#include <exdisp.h>
#include <shellapi.h>
#include <shldisp.h>
#include <shlobj.h>

#include "shellext/com_ptr.h"

namespace {

class ComApartment {
 public:
  ComApartment() : m_result(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE)) {}
  ~ComApartment() {
    if (SUCCEEDED(m_result)) CoUninitialize();
  }
  ComApartment(const ComApartment&) = delete;
  ComApartment& operator=(const ComApartment&) = delete;
  bool Ok() const { return SUCCEEDED(m_result); }

 private:
  HRESULT m_result;
};

class Variant {
 public:
  Variant() { VariantInit(&m_value); }
  explicit Variant(LONG number) : Variant() {
    V_VT(&m_value) = VT_I4;
    V_I4(&m_value) = number;
  }
  ~Variant() { VariantClear(&m_value); }
  Variant(const Variant&) = delete;
  Variant& operator=(const Variant&) = delete;
  VARIANT* Get() { return &m_value; }
  const VARIANT& Value() const { return m_value; }

 private:
  VARIANT m_value;
};

// The desktop's automation object, as the shell that owns the desktop window hands it out: the
// desktop folder view's Application (Shell.Application) in the shell's own process.
HRESULT DesktopShell(ComPtr<IShellDispatch2>& shell) {
  ComPtr<IShellWindows> windows;
  HRESULT result = CoCreateInstance(CLSID_ShellWindows, nullptr, CLSCTX_LOCAL_SERVER, IID_IShellWindows,
                                    windows.OutVoid());
  if (FAILED(result)) return result;
  Variant desktop(CSIDL_DESKTOP);
  Variant none;
  long window = 0;
  ComPtr<IDispatch> browserDispatch;
  result = windows->FindWindowSW(desktop.Get(), none.Get(), SWC_DESKTOP, &window, SWFO_NEEDDISPATCH,
                                 browserDispatch.Out());
  if (result != S_OK || !browserDispatch) return FAILED(result) ? result : E_FAIL;
  ComPtr<IServiceProvider> services;
  result = browserDispatch->QueryInterface(IID_IServiceProvider, services.OutVoid());
  if (FAILED(result)) return result;
  ComPtr<IShellBrowser> browser;
  result = services->QueryService(SID_STopLevelBrowser, IID_IShellBrowser, browser.OutVoid());
  if (FAILED(result)) return result;
  ComPtr<IShellView> view;
  result = browser->QueryActiveShellView(view.Out());
  if (FAILED(result)) return result;
  ComPtr<IDispatch> background;
  result = view->GetItemObject(SVGIO_BACKGROUND, IID_IDispatch, background.OutVoid());
  if (FAILED(result)) return result;
  ComPtr<IShellFolderViewDual> folderView;
  result = background->QueryInterface(IID_IShellFolderViewDual, folderView.OutVoid());
  if (FAILED(result)) return result;
  ComPtr<IDispatch> application;
  result = folderView->get_Application(application.Out());
  if (FAILED(result)) return result;
  return application->QueryInterface(IID_IShellDispatch2, shell.OutVoid());
}

// The program comes up in front, as if the user had started it: the shell may take the foreground
// that this process, started by the installer in front, may give away.
void LetTheShellComeForward() {
  DWORD shellProcess = 0;
  if (GetWindowThreadProcessId(GetShellWindow(), &shellProcess) && shellProcess) {
    AllowSetForegroundWindow(shellProcess);
  }
}

int Run(const wchar_t* program) {
  const ComApartment apartment;
  if (!apartment.Ok()) return 1;
  ComPtr<IShellDispatch2> shell;
  if (FAILED(DesktopShell(shell))) return 1;
  LetTheShellComeForward();
  BSTR file = SysAllocString(program);
  if (!file) return 1;
  Variant arguments;
  Variant folder;
  Variant verb;
  Variant show(SW_SHOWNORMAL);
  const HRESULT result =
      shell->ShellExecute(file, arguments.Value(), folder.Value(), verb.Value(), show.Value());
  SysFreeString(file);
  return SUCCEEDED(result) ? 0 : 1;
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  int count = 0;
  LPWSTR* arguments = CommandLineToArgvW(GetCommandLineW(), &count);
  if (!arguments) return 2;
  const int status = count == 2 && arguments[1][0] != L'\0' ? Run(arguments[1]) : 2;
  LocalFree(arguments);
  return status;
}
