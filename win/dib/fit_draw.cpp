#include "dib/fit_draw.h"

#include "picture/fit_rule.h"

namespace {

// Stretches the holder's whole bitmap onto `dc` at the fitted place. A holder that lost its bitmap
// to a failed decode still has a size; then only the background, already painted, shows.
void StretchFitted(HDC dc, const RECT& area, const CPicture& picture, const picture::Fit& fit) {
  if (!picture.m_bitmap) return;
  OwnedMemoryDc memory(CreateCompatibleDC(dc));
  if (!memory) return;
  SelectedObject selected(memory.Get(), picture.m_bitmap.Get());
  SetStretchBltMode(dc, HALFTONE);
  SetBrushOrgEx(dc, 0, 0, nullptr);  // HALFTONE wants the brush origin set after the mode
  StretchBlt(dc, area.left + fit.x, area.top + fit.y, fit.width, fit.height, memory.Get(), 0, 0,
             picture.m_width, picture.m_height, SRCCOPY);
}

}  // namespace

void DrawPreview(HWND dialog, HWND dropArea, const CPicture& picture) {
  if (picture.m_height == 0) return;
  WindowDc dc(dialog);
  RECT area;
  GetWindowRect(dropArea, &area);
  MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&area), 2);
  ShowWindow(dropArea, SW_HIDE);
  const auto fit =
      picture::FitInto(area.right - area.left, area.bottom - area.top, picture.m_width, picture.m_height);
  FillRect(dc.Get(), &area, GetSysColorBrush(COLOR_BTNFACE));
  StretchFitted(dc.Get(), area, picture, fit);
}

void DrawPicture(HWND frame, const CPicture& picture) {
  if (picture.m_height == 0) return;
  OwnedBrush black(CreateSolidBrush(RGB(0, 0, 0)));
  WindowDc dc(frame);
  RECT client;
  GetClientRect(frame, &client);
  const int w = client.right, h = client.bottom;
  const auto fit = picture::FitInto(w, h, picture.m_width, picture.m_height);
  if (!picture.m_bitmap) {
    FillRect(dc.Get(), &client, black.Get());
    return;
  }
  // Each bar reaches one pixel into the picture's place; the picture, drawn after, covers it.
  const int m = fit.margin;
  const RECT first = fit.byHeight ? RECT{0, 0, m + 1, h} : RECT{0, 0, w, m + 1};
  const RECT second = fit.byHeight ? RECT{w - m - 1, 0, w, h} : RECT{0, h - m - 1, w, h};
  FillRect(dc.Get(), &first, black.Get());
  FillRect(dc.Get(), &second, black.Get());
  StretchFitted(dc.Get(), client, picture, fit);
}
