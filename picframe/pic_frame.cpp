#include "picframe/pic_frame.h"

#include <cstdio>
#include <vector>

#include "framework/exceptions.h"
#include "owners/owned.h"
#include "picture/fit_draw.h"
#include "viewer/viewer_dlg.h"
#include "viewer/viewer_messages.h"

CPicFrame::~CPicFrame() {
  // Only the dialog's own frame may be forgotten there: no other window may clear it.
  if (g_pViewerDlg && g_pViewerDlg->m_frame == this) g_pViewerDlg->m_frame = nullptr;
}

RECT FrameRectBeside(const RECT& dialog) {
  const LONG height = dialog.bottom - dialog.top;
  return RECT{dialog.left - (height / 3) * 4, dialog.top, dialog.left, dialog.bottom};
}

std::string FrameTitle(const std::string& path, int width, int height) {
  std::vector<char> title(path.size() + 32);
  std::snprintf(title.data(), title.size(), "%s (%dX%d)", path.c_str(), width, height);
  return title.data();
}

LRESULT CPicFrame::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT: OnPaint(); return 0;
    // The bars and the picture cover the whole client area; an erase first would only flicker.
    case WM_ERASEBKGND: return 1;
    case WM_LOADPICTURE: return OnLoadPicture(wParam, lParam);
  }
  return FrameWnd::HandleMessage(message, wParam, lParam);
}

// Before the first photo nothing is drawn. After a decode that failed the picture has no bitmap, and
// its size is still the previous photo's; the area then turns black rather than keep that photo.
void CPicFrame::OnPaint() {
  PaintDc paint(m_window);
  if (m_picture.m_bitmap || !m_loadAsked) {
    DrawPicture(m_window, m_picture);
    return;
  }
  OwnedBrush black(CreateSolidBrush(RGB(0, 0, 0)));
  WindowDc dc(m_window);
  RECT client;
  GetClientRect(m_window, &client);
  FillRect(dc.Get(), &client, black.Get());
}

// The list may have changed since the index was posted (a drop handled first), so it is checked
// here, against the list as it is now.
LRESULT CPicFrame::OnLoadPicture(WPARAM index, LPARAM reduction) {
  const auto at = static_cast<INT_PTR>(index);
  if (!g_pViewerDlg || at < 0 || at >= static_cast<INT_PTR>(g_pViewerDlg->m_files.size())) {
    throw InvalidArgumentException();
  }
  const std::string& path = g_pViewerDlg->m_files[static_cast<std::size_t>(at)];
  m_loadAsked = true;
  // The decoder takes any request as one of its four reductions.
  const bool decoded = m_picture.DecodeFile(path, static_cast<int>(reduction));
  // A failed decode shows nothing, and the title says so rather than give the last photo's size.
  const std::string title =
      decoded ? FrameTitle(path, m_picture.m_width, m_picture.m_height) : FrameTitle(path, 0, 0);
  SetWindowTextA(m_window, title.c_str());
  // Nothing is invalid, yet the paint handler must run: it draws through the window's own DC.
  PostMessageA(m_window, WM_PAINT, 0, 0);
  return 0;
}
