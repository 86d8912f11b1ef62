// The one picture a window wants, decoded on a thread of its own: each request drops the one before
// it. At most one decode runs for the window at a time, since the decoders this is for cannot be
// stopped: a request made while one runs waits, replacing any other that waited, and starts when the
// running one ends, whose picture is then dropped.
#pragma once

#include <windows.h>

#include <memory>
#include <optional>

#include "owners/owned.h"
#include "picture_load/background_decode.h"
#include "picture_load/picture_request.h"

class LatestDecode {
 public:
  // `message` is posted to the asking window whenever a decode ends; the window hands it to Take.
  explicit LatestDecode(UINT message) : m_message(message) {}
  ~LatestDecode() { Drop(); }
  LatestDecode(const LatestDecode&) = delete;
  LatestDecode& operator=(const LatestDecode&) = delete;

  void Ask(HWND window, PictureRequest request);
  // Nothing is wanted any more (the window shows something else now).
  void Drop();
  // For the message's wParam: true when the decode that ended is the one last asked for, and then
  // `bitmap` holds its picture (nothing after a failed decode). A waiting request starts here.
  bool Take(WPARAM serial, OwnedBitmap& bitmap);
  // A picture asked for has not been taken yet.
  bool Busy() const { return m_wanted; }

 private:
  void StartOrFail(PictureRequest request);

  HWND m_window = nullptr;
  UINT m_message;
  std::shared_ptr<BackgroundDecode> m_running;
  std::optional<PictureRequest> m_waiting;
  WPARAM m_serial = 0;  // the request last asked for
  bool m_wanted = false;
};
