// PNG, GIF (the first frame) and TIFF (the first page) decoded by the Windows Imaging Component into a
// caller's 24-bit bottom-up BGR rows, reduced and laid on a background as picture::BgraReducer does.
// The component decodes a picture whole and cannot be stopped inside that, so this is for a thread
// other than the one that answers the user.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>

#include "picture/jpeg_decode.h"
#include "picture/orientation.h"

// Decodes the file at `path` (ANSI code page) at request n (1 to 8, taken as JPEG's reductions),
// composited on `background` (0x00RRGGBB) where it has alpha, landing turned upright as `orientation`
// says (the component leaves a picture's EXIF Orientation to its caller). Refused before the
// component reads the file: a file whose header declares no size, or more than maxPixels pixels. `stop`, asked between
// bands of rows once the component has the picture, gives the decode up when it answers true. The
// calling thread's COM is initialised here for the call when it is not yet. False on any failure;
// the target's memory may then hold part of a picture.
bool DecodeWicFile(const char* path, int n, picture::PixelTarget& target, std::uint64_t maxPixels,
                   std::uint32_t background,
                   picture::Orientation orientation = picture::Orientation::kNormal,
                   const std::function<bool()>& stop = {});

// The same background the dialog paints behind its controls, as 0x00RRGGBB.
std::uint32_t DialogBackground();
