#include "picframe/pic_frame.h"

#include <cstdio>
#include <vector>

#include "dib/fit_draw.h"
#include "framework/exceptions.h"
#include "owners/owned.h"
#include "picture/picture_format.h"
#include "shown_picture/shown_picture.h"
#include "wic/wic_decode.h"

namespace {

// Goes on with a decode that stopped to let queued messages go first; wParam: the load's serial.
constexpr UINT kContinueLoad = WM_APP + 1;
// A decode on its own thread has ended; wParam: its serial.
constexpr UINT kPictureDecoded = WM_APP + 2;
// Goes on with a decode that stopped for input or a repaint, which come only after posted messages.
constexpr UINT_PTR kContinueTimer = 1;
// How long a decode runs before it looks whether anything waits: short enough that a press is
// answered well within a tenth of a second, long enough that looking costs nothing worth counting.
constexpr double kSliceSeconds = 0.015;

enum class Waiting { kNothing, kMessages, kInputOrPaint };

// What the thread has besides the decode. Mouse moves are left out: the system keeps only the last
// one, and the pointer moves without the program.
Waiting WhatWaits() {
  constexpr UINT kInputOrPaint = QS_KEY | QS_MOUSEBUTTON | QS_PAINT | QS_HOTKEY;
  const UINT queued = HIWORD(GetQueueStatus(kInputOrPaint | QS_SENDMESSAGE));
  if (queued & kInputOrPaint) return Waiting::kInputOrPaint;
  if (queued & QS_SENDMESSAGE) return Waiting::kMessages;
  // Posted messages only: a message sent from another thread would be handled inside this call.
  MSG message;
  return PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE | PM_NOYIELD | PM_QS_POSTMESSAGE)
             ? Waiting::kMessages
             : Waiting::kNothing;
}

class Stopwatch {
 public:
  Stopwatch() { Restart(); }
  void Restart() { QueryPerformanceCounter(&m_start); }
  double Seconds() const {
    LARGE_INTEGER now, frequency;
    QueryPerformanceCounter(&now);
    QueryPerformanceFrequency(&frequency);
    return static_cast<double>(now.QuadPart - m_start.QuadPart) / static_cast<double>(frequency.QuadPart);
  }

 private:
  LARGE_INTEGER m_start;
};

}  // namespace

CPicFrame::CPicFrame(PicFrameHost* host) : m_host(host), m_background(kPictureDecoded) {}

CPicFrame::~CPicFrame() {
  if (m_host) m_host->FrameGone(this);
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
    case kContinueLoad:
      if (m_load && wParam == m_loadSerial) ContinueLoad(false);
      return 0;
    case kPictureDecoded: OnPictureDecoded(wParam); return 0;
    case WM_TIMER:
      if (wParam != kContinueTimer) break;
      KillTimer(m_window, kContinueTimer);
      if (m_load) ContinueLoad(false);
      return 0;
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
//
// The decode runs on this thread between the user's messages. Requests are handled in the order they
// were posted, so one with another behind it has been overtaken: the user stepped on before it came
// up, and only the newer one is decoded. A decode under way gives way to whatever waits (a press, a
// repaint, what the display cycle posted after the request) and goes on afterwards, unless a newer
// request has come meanwhile. Until its photo is complete the window keeps showing the last one.
LRESULT CPicFrame::OnLoadPicture(WPARAM index, LPARAM reduction) {
  const auto at = static_cast<INT_PTR>(index);
  if (!m_host || at < 0 || at >= static_cast<INT_PTR>(m_host->FramePhotos().size())) {
    throw InvalidArgumentException();
  }
  m_loadAsked = true;
  m_load.reset();
  KillTimer(m_window, kContinueTimer);
  m_background.Drop();
  if (NewerLoadQueued()) return 0;

  m_loadPath = m_host->FramePhotos()[static_cast<std::size_t>(at)];
  ++m_loadSerial;
  const int n = static_cast<int>(reduction & 0xFF);
  const auto orientation = picture::OrientationFromExif(static_cast<int>((reduction >> 8) & 0xF));
  // Only libjpeg stops between rows; the others run on a thread of their own, and this one goes on
  // answering the user meanwhile.
  const picture::PictureDecoder decoder = picture::DecoderForFile(m_loadPath.c_str());
  if (decoder != picture::PictureDecoder::kJpeg) {
    m_background.Ask(m_window, PictureRequest{m_loadPath, decoder, n, false, DialogBackground(), orientation});
    return 0;
  }
  m_load = std::make_unique<CPictureLoad>();
  // A raw file shows its largest JPEG preview; any other photo is decoded whole.
  picture::FileSpan span;
  const std::vector<RawPreview> previews = RawPreviewsOf(m_loadPath);
  if (const RawPreview* largest = LargestPreview(previews)) span = {largest->offset, largest->length};
  // The decoder takes any request as one of its four reductions.
  if (!m_load->Start(m_loadPath, n, orientation, span)) {
    FinishLoad();
    return 0;
  }
  ContinueLoad(true);
  return 0;
}

void CPicFrame::LetGoOf(const std::string& path) {
  if (!m_load || m_loadPath != path) return;
  m_load.reset();
  KillTimer(m_window, kContinueTimer);
}

// firstSlice: the request has just been handled, and whatever its sender posted after it goes first.
void CPicFrame::ContinueLoad(bool firstSlice) {
  if (!firstSlice && NewerLoadQueued()) {
    m_load.reset();
    return;
  }
  Waiting waiting = firstSlice ? WhatWaits() : Waiting::kNothing;
  if (waiting == Waiting::kNothing) {
    Stopwatch slice;
    const auto progress = m_load->Continue([&] {
      if (slice.Seconds() < kSliceSeconds) return false;
      slice.Restart();
      waiting = WhatWaits();
      return waiting != Waiting::kNothing;
    });
    if (progress != picture::JpegDecode::Progress::kPaused) {
      FinishLoad();
      return;
    }
  }
  // Posted messages are handled before input and repaints, timers only after them.
  if (waiting == Waiting::kInputOrPaint) {
    SetTimer(m_window, kContinueTimer, USER_TIMER_MINIMUM, nullptr);
  } else {
    PostMessageA(m_window, kContinueLoad, m_loadSerial, 0);
  }
}

void CPicFrame::FinishLoad() {
  const std::unique_ptr<CPictureLoad> load = std::move(m_load);
  ShowLoaded(load->Finish(m_picture));
}

void CPicFrame::OnPictureDecoded(WPARAM serial) {
  OwnedBitmap bitmap;
  if (!m_background.Take(serial, bitmap)) return;  // overtaken by a newer request
  // A request queued behind the end of this decode has overtaken it too, as for a JPEG decode.
  if (NewerLoadQueued()) return;
  if (bitmap) {
    m_picture.Hold(std::move(bitmap));
  } else {
    m_picture.m_bitmap.Reset();
  }
  ShowLoaded(m_picture.m_bitmap.Get() != nullptr);
}

void CPicFrame::ShowLoaded(bool decoded) {
  // A failed decode shows nothing, and the title says so rather than give the last photo's size.
  const std::string title =
      decoded ? FrameTitle(m_loadPath, m_picture.m_width, m_picture.m_height) : FrameTitle(m_loadPath, 0, 0);
  SetWindowTextA(m_window, title.c_str());
  // Posted, not invalidated: the new photo is drawn before the next request already queued is taken
  // up, where an invalid region would wait until the queue is empty. The paint handler draws through
  // the window's own DC, so nothing needs to be invalid.
  PostMessageA(m_window, WM_PAINT, 0, 0);
}

bool CPicFrame::NewerLoadQueued() const {
  MSG message;
  return PeekMessageA(&message, m_window, WM_LOADPICTURE, WM_LOADPICTURE,
                      PM_NOREMOVE | PM_NOYIELD | PM_QS_POSTMESSAGE) != FALSE;
}
