/*
 * One decode runs and at most one request waits; a serial raised by each Ask and Drop tells a
 * current result from a stale one. Take must get every end message, since only there does a
 * finished job leave its slot and the waiting request start.
 */
#include "picture_load/latest_decode.h"

#include <utility>

void LatestDecode::Ask(HWND window, PictureRequest request) {
  m_window = window;
  ++m_serial;
  m_wanted = true;
  if (m_running) {
    m_running->Cancel();
    m_waiting = std::move(request);
    return;
  }
  StartOrFail(std::move(request));
}

void LatestDecode::Drop() {
  ++m_serial;
  m_wanted = false;
  m_waiting.reset();
  if (m_running) m_running->Cancel();
}

// A thread that could not be started is a failed decode, told by the same message.
void LatestDecode::StartOrFail(PictureRequest request) {
  m_running = BackgroundDecode::Start(std::move(request), m_window, m_message, m_serial);
  if (!m_running) PostMessageA(m_window, m_message, m_serial, 0);
}

bool LatestDecode::Take(WPARAM serial, OwnedBitmap& bitmap) {
  if (m_running && serial == m_running->Serial() && m_running->Finished()) {
    const std::shared_ptr<BackgroundDecode> ended = std::move(m_running);
    if (m_waiting) {
      PictureRequest next = std::move(*m_waiting);
      m_waiting.reset();
      // If 2 and 3 were asked while 1 ran, only 3 still waits, and it starts under m_serial, now
      // 3.
      StartOrFail(std::move(next));
      return false;
    }
    // A Drop during the decode raised m_serial, so the late result is let go untaken.
    if (serial != m_serial || !m_wanted) return false;
    bitmap = ended->TakeBitmap();
    m_wanted = false;
    return true;
  }
  // The message of a thread that never started.
  if (!m_running && serial == m_serial && m_wanted) {
    bitmap = OwnedBitmap();
    m_wanted = false;
    return true;
  }
  return false;
}
