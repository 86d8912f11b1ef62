// Runs an action that may open modal boxes (message boxes, the about box) and records and closes
// each one, so a test can look at what appeared without ever hanging on it.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/windows/win_test_support.h"

namespace wintest {

// What the watch saw of one dialog window that appeared while an action ran.
struct SeenBox {
  std::string caption;
  std::vector<std::string> texts;  // every child's window text
  std::vector<int> buttons;        // the ids of the visible push buttons
  HWND owner = nullptr;
  bool ownerEnabled = true;
  RECT rect = {};
  HICON icon = nullptr;  // the first icon static's icon
};

// Runs action while a thread timer records each new dialog window of this thread and then lets
// `close` end it (by default a posted WM_CLOSE). The timer only fires inside a message loop, that
// of a modal box the action opened; an action that opens none returns without it ever firing.
class ModalWatch {
 public:
  using Handler = std::function<void(HWND)>;

  static std::vector<SeenBox> Run(const std::function<void()>& action, Handler inspect = {},
                                  Handler close = {}) {
    ModalWatch watch;
    watch.m_known = ThreadDialogs();
    watch.m_inspect = std::move(inspect);
    watch.m_close = close ? std::move(close) : [](HWND box) { PostMessageA(box, WM_CLOSE, 0, 0); };
    s_active = &watch;
    const UINT_PTR timer = SetTimer(nullptr, 0, 20, OnTimer);
    action();
    KillTimer(nullptr, timer);
    s_active = nullptr;
    return watch.m_seen;
  }

  // A close handler that answers the box with its OK button.
  static void PressOk(HWND box) { PostMessageA(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0); }

 private:
  static void CALLBACK OnTimer(HWND, UINT, UINT_PTR, DWORD) {
    if (!s_active) return;
    for (HWND box : ThreadDialogs()) {
      if (!IsWindowVisible(box)) continue;
      bool known = false;
      for (HWND k : s_active->m_known) known = known || k == box;
      if (known) continue;
      s_active->m_known.push_back(box);
      s_active->m_seen.push_back(Describe(box));
      if (s_active->m_inspect) s_active->m_inspect(box);
      s_active->m_close(box);
    }
  }

  static SeenBox Describe(HWND box) {
    SeenBox seen;
    seen.caption = WindowText(box);
    for (HWND child : Children(box)) {
      seen.texts.push_back(WindowText(child));
      const std::string className = ClassName(child);
      const LONG style = GetWindowLongA(child, GWL_STYLE);
      if (!seen.icon && className == "Static" && (style & SS_TYPEMASK) == SS_ICON) {
        seen.icon = reinterpret_cast<HICON>(SendMessageA(child, STM_GETICON, 0, 0));
      }
      if (_stricmp(className.c_str(), "Button") == 0 && IsWindowVisible(child)) {
        seen.buttons.push_back(GetDlgCtrlID(child));
      }
    }
    seen.owner = GetWindow(box, GW_OWNER);
    seen.ownerEnabled = seen.owner && IsWindowEnabled(seen.owner);
    GetWindowRect(box, &seen.rect);
    return seen;
  }

  static inline ModalWatch* s_active = nullptr;
  std::vector<HWND> m_known;
  std::vector<SeenBox> m_seen;
  Handler m_inspect;
  Handler m_close;
};

}  // namespace wintest
