#include "viewer/tag_list_tips.h"

// commctrl.h needs windows.h first.
#include <commctrl.h>
#include <windowsx.h>

#include <cstddef>
#include <string>

#include "framework/exceptions.h"

namespace {

constexpr UINT_PTR kSubclassId = 1;
constexpr UINT_PTR kToolId = 1;

// The cell's text as the list holds it, which is the text it shows: the last cell is stored in its
// shown form (TABs gone) by the fill. The control says how much it copied, not how long the text is.
std::string CellText(HWND list, int item, int column) {
  std::string text(256, '\0');
  for (;;) {
    LVITEMA cell = {};
    cell.iSubItem = column;
    cell.pszText = text.data();
    cell.cchTextMax = static_cast<int>(text.size());
    const auto copied =
        static_cast<std::size_t>(SendMessageA(list, LVM_GETITEMTEXTA, item, reinterpret_cast<LPARAM>(&cell)));
    if (copied + 1 < text.size()) {
      text.resize(copied);
      return text;
    }
    text.assign(text.size() * 2, '\0');
  }
}

// The whole cell, the first column's too (its bounds are those of the whole row).
RECT CellRect(HWND list, int item, int column) {
  RECT cell = {};
  cell.top = column;
  cell.left = LVIR_BOUNDS;
  if (!SendMessageA(list, LVM_GETSUBITEMRECT, item, reinterpret_cast<LPARAM>(&cell))) return {};
  if (column == 0) cell.right = cell.left + static_cast<int>(SendMessageA(list, LVM_GETCOLUMNWIDTH, 0, 0));
  return cell;
}

// Nothing may unwind through the list's window procedure: a tip that fails to come is all a failure
// here may cost.
template <class Step>
void WithoutThrowing(Step step) {
  Guarded(
      [&] {
        step();
        return true;
      },
      false);
}

TTTOOLINFOA ToolOf(HWND list) {
  TTTOOLINFOA tool = {};
  // The size common controls 5 and 6 both take.
  tool.cbSize = TTTOOLINFOA_V2_SIZE;
  tool.hwnd = list;
  tool.uId = kToolId;
  return tool;
}

}  // namespace

TagListTips::~TagListTips() {
  if (m_list) RemoveWindowSubclass(m_list, ListProc, kSubclassId);
}

// The tip shows the text in the list's own font, and wraps only what is wider than the screen.
// TTS_ALWAYSTIP: the dialog is often not the active window while the user looks at it (a drop from
// Explorer leaves Explorer active). TTS_NOPREFIX: an "&" in a tag's text is an ampersand.
void TagListTips::Attach(HWND owner, HWND list) {
  m_tooltip.Reset(CreateWindowExA(
      WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, CW_USEDEFAULT,
      CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, owner, nullptr, GetModuleHandleA(nullptr), nullptr));
  if (!m_tooltip) return;
  SendMessageA(m_tooltip.Get(), WM_SETFONT, SendMessageA(list, WM_GETFONT, 0, 0), FALSE);
  SendMessageA(m_tooltip.Get(), TTM_SETMAXTIPWIDTH, 0, GetSystemMetrics(SM_CXSCREEN));
  if (SetWindowSubclass(list, ListProc, kSubclassId, reinterpret_cast<DWORD_PTR>(this))) m_list = list;
}

void TagListTips::Forget() {
  DropTool();
  m_item = m_column = -1;
  m_cell = {};
}

void TagListTips::DropTool() {
  if (!m_tool) return;
  const TTTOOLINFOA tool = ToolOf(m_list);
  SendMessageA(m_tooltip.Get(), TTM_DELTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
  m_tool = false;
}

// One tool, exactly over the cell under the pointer, and only while that cell is cut: a new cell is
// a new tool to the tip window, which then waits for the pointer to rest again before it shows,
// and a cell that shows its whole text has no tool, so no tip. The tool is kept while the pointer
// stays on the same cell at the same place and size; a column dragged wider makes it anew.
void TagListTips::Follow(POINT at) {
  LVHITTESTINFO hit = {};
  hit.pt = at;
  SendMessageA(m_list, LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(&hit));
  const bool onCell = hit.iItem >= 0 && hit.iSubItem >= 0 && (hit.flags & LVHT_ONITEM);
  const int item = onCell ? hit.iItem : -1;
  const int column = onCell ? hit.iSubItem : -1;
  const RECT cell = onCell ? CellRect(m_list, item, column) : RECT{};
  if (item == m_item && column == m_column && EqualRect(&cell, &m_cell)) return;
  DropTool();
  m_item = item;
  m_column = column;
  m_cell = cell;
  if (!onCell) return;

  std::string text = CellText(m_list, item, column);
  const int textWidth =
      static_cast<int>(SendMessageA(m_list, LVM_GETSTRINGWIDTHA, 0, reinterpret_cast<LPARAM>(text.c_str())));
  if (text.empty() || textWidth + kTagTextPadding <= cell.right - cell.left) return;
  TTTOOLINFOA tool = ToolOf(m_list);
  // The pointer may go on over the tip into the cells beneath it: the list keeps following it.
  tool.uFlags = TTF_TRANSPARENT;
  tool.rect = cell;
  tool.lpszText = text.data();
  m_tool = SendMessageA(m_tooltip.Get(), TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool)) != FALSE;
}

// After a scroll the pointer is over another cell without having moved.
void TagListTips::FollowCursor() {
  POINT at;
  if (!GetCursorPos(&at) || !ScreenToClient(m_list, &at)) return;
  Follow(at);
}

void TagListTips::Relay(UINT message, WPARAM wParam, LPARAM lParam) const {
  const DWORD position = GetMessagePos();
  MSG relayed = {m_list,
                 message,
                 wParam,
                 lParam,
                 static_cast<DWORD>(GetMessageTime()),
                 {GET_X_LPARAM(position), GET_Y_LPARAM(position)}};
  SendMessageA(m_tooltip.Get(), TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&relayed));
}

// The dialog's destruction takes the tip window down before the dialog's children, its owned
// windows going first; only a list destroyed on its own would leave it to be destroyed here.
void TagListTips::ListGone() {
  RemoveWindowSubclass(m_list, ListProc, kSubclassId);
  m_list = nullptr;
  m_tool = false;
  if (IsWindow(m_tooltip.Get())) {
    m_tooltip.Reset();
  } else {
    m_tooltip.Release();
  }
}

// The tip window learns of the pointer only through what is relayed to it, the cell first.
LRESULT CALLBACK TagListTips::ListProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                       DWORD_PTR self) {
  auto& tips = *reinterpret_cast<TagListTips*>(self);
  switch (message) {
    case WM_MOUSEMOVE:
      WithoutThrowing([&] { tips.Follow({GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}); });
      [[fallthrough]];
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP: tips.Relay(message, wParam, lParam); break;
    case WM_MOUSEWHEEL:
    case WM_VSCROLL:
    case WM_HSCROLL:
    case WM_KEYDOWN: {
      const LRESULT result = DefSubclassProc(list, message, wParam, lParam);
      WithoutThrowing([&] { tips.FollowCursor(); });
      return result;
    }
    // The tip window tells the tool's window, the list, when it shows and hides: nothing the list
    // would know what to do with.
    case WM_NOTIFY:
      if (reinterpret_cast<const NMHDR*>(lParam)->hwndFrom == tips.m_tooltip.Get()) return 0;
      break;
    case WM_NCDESTROY: tips.ListGone(); break;
  }
  return DefSubclassProc(list, message, wParam, lParam);
}
