// The table of tags: a report-style list view of three columns, filled from the reader's lines and
// copied to the clipboard as text.
#include "viewer/viewer_dlg.h"

#include <commctrl.h>

#include "res/resource.h"
#include "viewer_rules/position_row.h"
#include "viewer_rules/tag_row.h"

namespace {

int TagListTextWidth(HWND list, const char* text) {
  return static_cast<int>(SendMessageA(list, LVM_GETSTRINGWIDTHA, 0, reinterpret_cast<LPARAM>(text)));
}

void InsertTagColumn(HWND list, int index, const char* heading, int format, int width) {
  LVCOLUMNA column = {};
  column.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT;
  column.fmt = format;
  column.cx = width;
  column.pszText = const_cast<char*>(heading);
  SendMessageA(list, LVM_INSERTCOLUMNA, index, reinterpret_cast<LPARAM>(&column));
}

int TagColumnWidth(HWND list, int index) {
  LVCOLUMNA column = {};
  column.mask = LVCF_WIDTH;
  SendMessageA(list, LVM_GETCOLUMNA, index, reinterpret_cast<LPARAM>(&column));
  return column.cx;
}

}  // namespace

// The widths follow the dialog font because the list measures its own sample texts. The value column
// starts closed: the meaning column says more to most users, and the value is one drag away. The
// columns stay narrow for the narrow dialog: what a cell cuts short its tip shows.
void CViewerDlg::SetUpTagList() {
  const HWND list = GetDlgItem(m_window, IDC_TAGLIST);
  SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
  InsertTagColumn(list, 0, "項目名", LVCFMT_CENTER,
                  TagListTextWidth(list, "項目名        ") + kTagTextPadding);
  InsertTagColumn(list, 1, "　値　", LVCFMT_LEFT, 0);
  InsertTagColumn(list, 2, "内容", LVCFMT_LEFT,
                  TagListTextWidth(list, "         　　内容         　　") + kTagTextPadding);
  m_tagTips.Attach(m_window, list);
  // Blank rows show the grid and the striping before the first photo; there is no line of theirs to
  // copy.
  FillTagList(std::vector<ExifLine>(40, " \t \t "));
  m_rowLines.clear();
}

void CViewerDlg::FillTagList(const std::vector<ExifLine>& lines) {
  const HWND list = GetDlgItem(m_window, IDC_TAGLIST);
  m_tagTips.Forget();
  m_rowLines.clear();
  m_rowLines.reserve(lines.size());
  for (const std::size_t line : RowOrder(lines)) m_rowLines.push_back(lines[line]);
  // One repaint for the whole table, not one per row: the list redraws its scroll bar with every
  // row it gains, which on a visible list costs more than all the rest of the display cycle.
  SendMessageA(list, WM_SETREDRAW, FALSE, 0);
  SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
  std::string cell;  // the control wants each cell NUL-terminated
  LVITEMA item = {};
  item.mask = LVIF_TEXT;
  for (std::size_t i = 0; i < m_rowLines.size(); ++i) {
    const TagCells cells = SplitTagLine(m_rowLines[i]);
    item.iItem = static_cast<int>(i);
    item.iSubItem = 0;
    cell.assign(cells.name);
    item.pszText = cell.data();
    SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
    item.iSubItem = 1;
    cell.assign(cells.value);
    item.pszText = cell.data();
    SendMessageA(list, LVM_SETITEMTEXTA, i, reinterpret_cast<LPARAM>(&item));
    item.iSubItem = 2;
    ShownCell(cells.meaning, cell);
    item.pszText = cell.data();
    SendMessageA(list, LVM_SETITEMTEXTA, i, reinterpret_cast<LPARAM>(&item));
  }
  SendMessageA(list, WM_SETREDRAW, TRUE, 0);
  RedrawWindow(list, nullptr, nullptr, RDW_ERASE | RDW_FRAME | RDW_INVALIDATE | RDW_ALLCHILDREN);
}

// The colours are set for selected rows too: the table reads the same however it is clicked.
LRESULT CViewerDlg::OnTagListCustomDraw(NMLVCUSTOMDRAW& draw) const {
  switch (draw.nmcd.dwDrawStage) {
    case CDDS_PREPAINT: return CDRF_NOTIFYITEMDRAW;
    case CDDS_ITEMPREPAINT: return CDRF_NOTIFYSUBITEMDRAW;
    case CDDS_ITEMPREPAINT | CDDS_SUBITEM: {
      draw.clrText = draw.iSubItem == 2 ? RGB(255, 0, 0) : RGB(0, 0, 201);
      draw.clrTextBk = draw.nmcd.dwItemSpec % 2 == 0 ? RGB(222, 255, 222) : RGB(255, 255, 255);
      return CDRF_NEWFONT;
    }
  }
  return CDRF_DODEFAULT;
}

// The list hangs below the drop area down to the bottom edge; columns the user dragged keep their
// widths and the meaning column takes the rest.
void CViewerDlg::LayOutTagList(int clientWidth, int clientHeight) {
  const HWND dropArea = GetDlgItem(m_window, IDC_DROPAREA);
  const HWND list = GetDlgItem(m_window, IDC_TAGLIST);
  if (!dropArea || !list) return;  // the size that comes while the dialog is being made
  RECT area;
  GetWindowRect(dropArea, &area);
  MapWindowPoints(nullptr, m_window, reinterpret_cast<POINT*>(&area), 2);
  const int top = area.bottom + 3;
  MoveWindow(list, 0, top, clientWidth, clientHeight > top ? clientHeight - top : 0, TRUE);

  LVCOLUMNA meaning = {};
  meaning.mask = LVCF_WIDTH;
  meaning.cx = MeaningColumnWidth(clientWidth, TagColumnWidth(list, 0), TagColumnWidth(list, 1));
  SendMessageA(list, LVM_SETCOLUMNA, 2, reinterpret_cast<LPARAM>(&meaning));
}

// With no lines (before the first photo, or after a read that found nothing) the text becomes empty
// too: an empty selection copies nothing, so the clipboard keeps what the user had on it rather than
// an earlier photo's listing. Only the text goes to the edit: the check box shows what the user set
// since the start, which a full transfer would overwrite with the start value.
void CViewerDlg::OnCopy() {
  BuildClipText(m_reader.m_lines, m_clipText);
  CopyThroughEdit(m_clipText);
}

void CViewerDlg::CopyThroughEdit(const std::string& text) {
  const HWND edit = GetDlgItem(m_window, IDC_CLIPEDIT);
  SetWindowTextA(edit, text.c_str());
  SendMessageA(edit, EM_SETSEL, 0, -1);
  SendMessageA(edit, EM_SCROLLCARET, 0, 0);
  SendMessageA(edit, WM_COPY, 0, 0);
}
