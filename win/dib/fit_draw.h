// Drawing a held picture fitted into part of a window. Through the window's own DC (GetDC), even when
// called from a paint handler: after a decode the dialog and the enlarged window post themselves
// WM_PAINT with nothing invalid, and a paint DC would clip that drawing to an empty update region.
// The whole area is redrawn whatever was invalidated.
#pragma once

#include <windows.h>

#include "dib/picture.h"

// The preview in the dialog's drop area: button-face margins. Hides the drop-area control, whose
// text the picture replaces. Nothing happens while the holder has no size.
void DrawPreview(HWND dialog, HWND dropArea, const CPicture& picture);

// The whole client area of the enlarged window: black bars beside or above and below the picture.
void DrawPicture(HWND frame, const CPicture& picture);
