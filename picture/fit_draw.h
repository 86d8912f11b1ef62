// Drawing a held picture fitted into part of a window, through the window's own DC so that the whole
// area is redrawn whatever was invalidated (a WM_PAINT posted with nothing invalid still draws).
#pragma once

#include <windows.h>

#include "picture/picture.h"

// The preview in the dialog's drop area: button-face margins. Hides the drop-area control, whose
// text the picture replaces. Nothing happens while the holder has no size.
void DrawPreview(HWND dialog, HWND dropArea, const CPicture& picture);

// The whole client area of the enlarged window: black bars beside or above and below the picture.
void DrawPicture(HWND frame, const CPicture& picture);
