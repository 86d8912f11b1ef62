// The one message loop of the Windows suites, in the shapes they need: handle what is queued now
// (for a modeless dialog, through the dialog manager's keyboard handling first, as its modal loop
// would), handle messages until something holds or time is up, and handle them until the enlarged
// window has shown its photo. A test that wants to look at a message itself says so with a Watch
// instead of writing a loop of its own.
#pragma once

#include <windows.h>

#include <functional>

#include "picframe/pic_frame.h"
#include "viewer/viewer_dlg.h"

namespace wintest {

// What a pump does with a message a test watches for.
enum class Seen {
  kHandle,       // handle it as any other
  kHold,         // take it off the queue unhandled: the test keeps it
  kHoldAndStop,  // the same, and handle nothing after it
};
using Watch = std::function<Seen(const MSG&)>;

// More than any test queues at once: a message that keeps coming back cannot hold a test.
constexpr int kPumpLimit = 10000;

// Handles what is queued now. With `dialog`, every message goes through that dialog's keyboard
// handling first, for as long as the dialog is there. False when `watch` stopped it.
inline bool PumpPending(HWND dialog = nullptr, const Watch& watch = {}) {
  MSG message;
  for (int handled = 0; handled < kPumpLimit && PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE); ++handled) {
    const Seen seen = watch ? watch(message) : Seen::kHandle;
    if (seen == Seen::kHoldAndStop) return false;
    if (seen == Seen::kHold) continue;
    if (dialog && IsWindow(dialog) && IsDialogMessageA(dialog, &message)) continue;
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
  return true;
}

// Handles messages until done() holds after all that was queued, or `watch` stops the pumping, or
// timeoutMs have passed; whether done() held. Between rounds it waits for input, or for `also`.
inline bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs, const Watch& watch = {},
                      HANDLE also = nullptr) {
  const DWORD start = GetTickCount();
  for (;;) {
    const bool stopped = !PumpPending(nullptr, watch);
    if (done()) return true;
    if (stopped || GetTickCount() - start > timeoutMs) return false;
    MsgWaitForMultipleObjects(also ? 1 : 0, also ? &also : nullptr, FALSE, 20, QS_ALLINPUT);
  }
}

// For the suites that drive the viewer in-process: handles what is queued, and waits while the
// enlarged window is still decoding its photo, which goes on between messages and, after a repaint
// or input, from a timer, or on a thread of its own, as the preview of a photo without a thumbnail.
inline void PumpUntilShown(DWORD patienceMs = 20000) {
  PumpUntil(
      [] {
        const CPicFrame* frame = g_pViewerDlg ? g_pViewerDlg->m_frame : nullptr;
        return (!frame || !frame->Loading()) && (!g_pViewerDlg || !g_pViewerDlg->PreviewLoading());
      },
      patienceMs);
}

}  // namespace wintest
