// A picture decoded on a thread of its own, for decoders that cannot stop between rows (the imaging
// component, libheif): the window that asked keeps painting and taking keys meanwhile, and learns of
// the end by a posted message. The decode and the window share the job and each holds a reference, so
// that a window closed meanwhile, or one that asked for another picture, simply lets go: the last one
// to let go frees the job and its bitmap, and a message to a window that is gone is not delivered.
#pragma once

#include <windows.h>

#include <atomic>
#include <memory>

#include "owners/owned.h"
#include "picture_load/picture_request.h"

class BackgroundDecode {
 public:
  // Starts the decode of `request` and, when it is over, posts `message` to `window` with `serial` as
  // wParam, cancelled or not. Null when no thread could be started.
  static std::shared_ptr<BackgroundDecode> Start(PictureRequest request, HWND window, UINT message,
                                                 WPARAM serial);
  BackgroundDecode(const BackgroundDecode&) = delete;
  BackgroundDecode& operator=(const BackgroundDecode&) = delete;
  ~BackgroundDecode();

  // The picture is no longer wanted: a decoder that can stop stops, and none is kept.
  void Cancel() { m_cancelled = true; }
  // Whether the decode is over; its bitmap, when it succeeded, goes to the first caller after that.
  bool Finished() const { return m_finished; }
  OwnedBitmap TakeBitmap();
  WPARAM Serial() const { return m_serial; }

  // Jobs not yet freed in this process.
  static long Live() { return s_live; }

 private:
  BackgroundDecode(PictureRequest request, HWND window, UINT message, WPARAM serial);
  static unsigned __stdcall Run(void* job);

  const PictureRequest m_request;
  const HWND m_window;
  const UINT m_message;
  const WPARAM m_serial;
  std::atomic<bool> m_cancelled{false};
  std::atomic<bool> m_finished{false};
  DibTarget m_target;
  bool m_decoded = false;

  static std::atomic<long> s_live;
};
