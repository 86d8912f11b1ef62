#include "framework/dialog.h"

#include "framework/app.h"
#include "framework/exceptions.h"

namespace {

// The dialog a window belongs to, for dialogs that asked to see messages first.
constexpr char kPreTranslateProperty[] = "Kamvista.PreTranslate";

// One message-filter hook serves every pre-translating dialog of the user-interface thread.
HHOOK g_messageFilter = nullptr;
int g_preTranslatingDialogs = 0;

}  // namespace

Dialog::Dialog(UINT templateId, HWND parent) : m_templateId(templateId), m_parent(parent) {}

Dialog::~Dialog() {
  // A modeless window can outlive a caller's plans; it must not call back into a dead object.
  if (m_window) {
    const HWND window = m_window;
    DisablePreTranslate();
    SetWindowLongPtrA(window, DWLP_USER, 0);
    m_window = nullptr;
    DestroyWindow(window);
  }
}

HWND Dialog::OwnerForNewWindow() const {
  const HWND owner = m_parent ? m_parent : DefaultOwnerWindow();
  return owner ? GetAncestor(owner, GA_ROOT) : nullptr;
}

INT_PTR Dialog::DoModal() {
  m_modal = true;
  const INT_PTR result = DialogBoxParamA(ResourceInstance(), MAKEINTRESOURCEA(m_templateId),
                                         OwnerForNewWindow(), DialogProc, reinterpret_cast<LPARAM>(this));
  m_modal = false;
  return result;
}

bool Dialog::Create() {
  m_modal = false;
  return CreateDialogParamA(ResourceInstance(), MAKEINTRESOURCEA(m_templateId), OwnerForNewWindow(),
                            DialogProc, reinterpret_cast<LPARAM>(this)) != nullptr;
}

void Dialog::UpdateData(bool saveAndValidate) {
  DataExchange exchange(m_window, saveAndValidate);
  DoDataExchange(exchange);
}

void Dialog::EndDialog(INT_PTR result) {
  if (!m_window) return;
  if (m_modal) {
    ::EndDialog(m_window, result);
  } else {
    DestroyWindow(m_window);
  }
}

INT_PTR Dialog::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: return OnInitDialog();
    case WM_COMMAND: return OnCommand(LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HWND>(lParam));
    case WM_SYSCOMMAND: return OnSysCommand(static_cast<UINT>(wParam), lParam);
    case WM_DESTROY: OnDestroy(); return FALSE;  // the dialog manager's own clean-up still runs
  }
  return FALSE;
}

BOOL Dialog::OnInitDialog() {
  UpdateData(false);
  return TRUE;
}

bool Dialog::OnCommand(int id, int, HWND) {
  switch (id) {
    case IDOK: OnOK(); return true;
    case IDCANCEL: OnCancel(); return true;
  }
  return false;
}

bool Dialog::OnSysCommand(UINT, LPARAM) { return false; }

void Dialog::OnOK() {
  UpdateData(true);
  EndDialog(IDOK);
}

void Dialog::OnCancel() { EndDialog(IDCANCEL); }

// A dialog that did not place itself while initialising sits over its owner, or in the middle of
// the work area when it has none, as users expect of a box that pops up. Over an owner near a screen
// edge (the viewer sits at the right one) that would put part of it, its buttons perhaps, off the
// screen or under the taskbar: it is moved into the work area of the owner's monitor, the left and
// top edges winning when it is larger than that.
void Dialog::CentreIfNotPlaced(const RECT& before) {
  RECT now;
  GetWindowRect(m_window, &now);
  if (!EqualRect(&now, &before)) return;
  const HWND owner = GetWindow(m_window, GW_OWNER);
  const bool overOwner = owner && IsWindowVisible(owner) && !IsIconic(owner);
  MONITORINFO monitor = {};
  monitor.cbSize = sizeof monitor;
  if (!GetMonitorInfoA(MonitorFromWindow(overOwner ? owner : m_window, MONITOR_DEFAULTTONEAREST), &monitor)) {
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &monitor.rcWork, 0);
  }
  const RECT& work = monitor.rcWork;
  RECT area = work;
  if (overOwner) GetWindowRect(owner, &area);
  const POINT at = CentredWithin(area, work, now.right - now.left, now.bottom - now.top);
  SetWindowPos(m_window, nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

POINT CentredWithin(const RECT& over, const RECT& work, int width, int height) {
  POINT at = {over.left + (over.right - over.left - width) / 2,
              over.top + (over.bottom - over.top - height) / 2};
  if (at.x + width > work.right) at.x = work.right - width;
  if (at.x < work.left) at.x = work.left;
  if (at.y + height > work.bottom) at.y = work.bottom - height;
  if (at.y < work.top) at.y = work.top;
  return at;
}

INT_PTR Dialog::Dispatch(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_INITDIALOG) return HandleMessage(message, wParam, lParam);
  RECT before;
  GetWindowRect(m_window, &before);
  const INT_PTR result = HandleMessage(message, wParam, lParam);
  if (m_window) CentreIfNotPlaced(before);
  return result;
}

// The dialog manager has no pre-translation step of its own, but its modal loop and IsDialogMessage
// both offer each message to the thread's WH_MSGFILTER hooks (MSGF_DIALOGBOX) before acting on it.
void Dialog::EnablePreTranslate() {
  if (!m_window || GetPropA(m_window, kPreTranslateProperty)) return;
  if (!g_messageFilter) {
    g_messageFilter = SetWindowsHookExA(WH_MSGFILTER, MessageFilter, nullptr, GetCurrentThreadId());
    if (!g_messageFilter) return;
  }
  SetPropA(m_window, kPreTranslateProperty, this);
  ++g_preTranslatingDialogs;
}

void Dialog::DisablePreTranslate() {
  if (!m_window || !RemovePropA(m_window, kPreTranslateProperty)) return;
  if (--g_preTranslatingDialogs == 0 && g_messageFilter) {
    UnhookWindowsHookEx(g_messageFilter);
    g_messageFilter = nullptr;
  }
}

// The window itself or the dialog whose control it is; an owned pop-up (a message box, the about
// box) is a top-level window of its own and not part of its owner.
Dialog* Dialog::PreTranslatingDialogOf(HWND window) {
  for (HWND at = window; at; at = GetParent(at)) {
    if (auto* dialog = static_cast<Dialog*>(GetPropA(at, kPreTranslateProperty))) return dialog;
    if (!(GetWindowLongA(at, GWL_STYLE) & WS_CHILD)) break;
  }
  return nullptr;
}

LRESULT CALLBACK Dialog::MessageFilter(int code, WPARAM wParam, LPARAM lParam) {
  if (code == MSGF_DIALOGBOX) {
    auto* message = reinterpret_cast<MSG*>(lParam);
    if (Dialog* dialog = PreTranslatingDialogOf(message->hwnd)) {
      if (Guarded([&] { return dialog->PreTranslateMessage(*message); }, false)) return TRUE;
    }
  }
  return CallNextHookEx(g_messageFilter, code, wParam, lParam);
}

INT_PTR CALLBACK Dialog::DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  Dialog* self = nullptr;
  if (message == WM_INITDIALOG) {
    self = reinterpret_cast<Dialog*>(lParam);
    self->m_window = window;
    SetWindowLongPtrA(window, DWLP_USER, lParam);
  } else {
    self = reinterpret_cast<Dialog*>(GetWindowLongPtrA(window, DWLP_USER));
  }
  // Messages before WM_INITDIALOG (the font, the frame) need nothing of ours.
  if (!self) return FALSE;

  // After an exception the message counts as unhandled and the dialog manager's default applies.
  const INT_PTR result = Guarded([&] { return self->Dispatch(message, wParam, lParam); }, INT_PTR{FALSE});
  if (message == WM_NCDESTROY) {
    self->DisablePreTranslate();
    SetWindowLongPtrA(window, DWLP_USER, 0);
    self->m_window = nullptr;
  }
  return result;
}
