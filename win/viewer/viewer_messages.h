// The viewer's private window messages. Their numbers are fixed: the shell extension and other
// programs post WM_PATHCHUNK and WM_DROPFILES to the dialog from outside.
#pragma once

#include <windows.h>

#include "handoff/contract.h"

// To the main dialog: run the display cycle again (after the enlarged window has opened).
constexpr UINT WM_REDISPLAY = WM_USER + 2005;
// To the main dialog: four bytes of a path; wParam a slot 0 to 65, -1 commit, -2 clear.
constexpr UINT WM_PATHCHUNK = handoff::kPathChunkMessage;
static_assert(WM_PATHCHUNK == WM_USER + 4000);
// A preview decoded on its own thread is ready; wParam: its serial. The dialog's own, posted only to
// itself.
constexpr UINT WM_PREVIEWDECODED = WM_APP + 10;
