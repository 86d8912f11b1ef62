// The message loop of the suites that drive the viewer in-process: it handles what is queued, and
// waits while the enlarged window is still decoding its photo, which goes on between messages and,
// after a repaint or input, from a timer.
#pragma once

#include <windows.h>

#include "picframe/pic_frame.h"
#include "viewer/viewer_dlg.h"

namespace wintest {

inline void PumpUntilShown(DWORD patienceMs = 20000) {
  const DWORD start = GetTickCount();
  for (;;) {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageA(&message);
    }
    const CPicFrame* frame = g_pViewerDlg ? g_pViewerDlg->m_frame : nullptr;
    if (!frame || !frame->Loading() || GetTickCount() - start > patienceMs) return;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
  }
}

}  // namespace wintest
