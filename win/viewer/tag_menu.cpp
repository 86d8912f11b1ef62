// The tag list's context menu: opened by the right button on a row, or by Shift+F10 or the menu key
// on the selected row; it copies one row, shows the position on a map, and saves cleaned copies.
#include "viewer/viewer_dlg.h"

#include <optional>
#include <string>
#include <utility>

#include <windowsx.h>

#include "framework/app.h"
#include "owners/owned.h"
#include "res/resource.h"
#include "viewer_rules/map_link.h"
#include "viewer_rules/tag_row.h"

namespace {

// WM_CONTEXTMENU's point for a menu the keyboard asked for.
bool FromKeyboard(LPARAM at) { return GET_X_LPARAM(at) == -1 && GET_Y_LPARAM(at) == -1; }

void EnableItem(HMENU menu, UINT id, bool enabled) {
  EnableMenuItem(menu, id, MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED));
}

}  // namespace

// The header's own WM_CONTEXTMENU reaches the dialog through the list, naming the header.
bool CViewerDlg::OnContextMenu(HWND from, LPARAM at) {
  const HWND list = GetDlgItem(m_window, IDC_TAGLIST);
  if (from != list && GetParent(from) != list) return false;
  const bool clickNoted = std::exchange(m_clickNoted, false);
  POINT point = {GET_X_LPARAM(at), GET_Y_LPARAM(at)};
  int row = -1;
  if (FromKeyboard(at)) {
    row = KeyboardMenuRow(point);
  } else if (clickNoted) {
    row = m_clickedRow;
  } else {
    LVHITTESTINFO hit = {};
    hit.pt = point;
    ScreenToClient(list, &hit.pt);
    if (SendMessageA(list, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)) >= 0 &&
        (hit.flags & LVHT_ONITEM)) {
      row = hit.iItem;
    }
  }
  ShowTagMenu(row, point);
  return true;
}

int CViewerDlg::KeyboardMenuRow(POINT& at) const {
  const HWND list = GetDlgItem(m_window, IDC_TAGLIST);
  const int row =
      static_cast<int>(SendMessageA(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
  RECT client;
  GetClientRect(list, &client);
  at = {client.left, client.top};
  if (row >= 0) {
    SendMessageA(list, LVM_ENSUREVISIBLE, row, FALSE);
    RECT bounds = {};
    bounds.left = LVIR_LABEL;
    if (SendMessageA(list, LVM_GETITEMRECT, row, reinterpret_cast<LPARAM>(&bounds))) {
      // Below the row's name, inside the list even when the row is cut by its bottom edge.
      at = {bounds.left, bounds.bottom < client.bottom ? bounds.bottom : client.bottom};
    }
  }
  ClientToScreen(list, &at);
  return row;
}

void CViewerDlg::ShowTagMenu(int row, POINT at) {
  const OwnedMenu menu(LoadMenuA(ResourceInstance(), MAKEINTRESOURCEA(IDR_TAGLIST_MENU)));
  const HMENU popup = menu ? GetSubMenu(menu.Get(), 0) : nullptr;
  if (!popup) return;
  const bool haveRow = row >= 0 && static_cast<std::size_t>(row) < m_rowLines.size();
  EnableItem(popup, IDM_COPY_ROW, haveRow);
  EnableItem(popup, IDM_OPEN_MAP, PositionOfLines(m_reader.m_lines).has_value());
  EnableItem(popup, IDM_SAVE_NO_LOCATION, PhotoCanBeCleaned());
  EnableItem(popup, IDM_SAVE_NO_EXIF, PhotoCanBeCleaned());

  switch (m_shell.trackMenu(popup, TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RIGHTBUTTON, at, m_window)) {
    case IDM_COPY_ROW: OnCopyRow(row); break;
    case IDM_OPEN_MAP: OnOpenMap(); break;
    case IDM_SAVE_NO_LOCATION: SaveCleanCopy(cleaner::CleanMode::kLocation); break;
    case IDM_SAVE_NO_EXIF: SaveCleanCopy(cleaner::CleanMode::kAll); break;
  }
}

void CViewerDlg::OnCopyRow(int row) {
  if (row < 0 || static_cast<std::size_t>(row) >= m_rowLines.size()) return;
  std::string text;
  BuildClipText({m_rowLines[static_cast<std::size_t>(row)]}, text);
  CopyThroughEdit(text);
}

// Only the two numbers the position line shows, checked again, go into the address.
void CViewerDlg::OnOpenMap() {
  const std::optional<MapPosition> position = PositionOfLines(m_reader.m_lines);
  if (!position) return;
  m_shell.openUrl(m_window, MapUrl(*position).c_str());
}
