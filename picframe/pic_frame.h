// The enlarged picture window: the current photo decoded from its file, fitted into the client area
// with black bars, titled with its path and decoded size. Made by the main dialog's enlarge command,
// owned by the dialog's window; the object deletes itself once its window is gone.
#pragma once

#include <windows.h>

#include <memory>
#include <string>

#include "framework/frame_wnd.h"
#include "picture/picture.h"

class CPicFrame : public FrameWnd {
 public:
  CPicFrame() = default;
  // Tells the dialog that its frame is gone.
  ~CPicFrame() override;

  // The photo decoded for this window; empty until the first WM_LOADPICTURE.
  CPicture m_picture;

  // A photo is being decoded: it is shown, and the title changes, once it is complete.
  bool Loading() const { return m_load != nullptr; }

 protected:
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void OnPaint();
  LRESULT OnLoadPicture(WPARAM index, LPARAM reduction);
  // Decodes on for as long as nothing waits, then shows the photo or arranges to go on once what
  // waits is done. firstSlice: the request has just been handled.
  void ContinueLoad(bool firstSlice);
  void FinishLoad();
  // Another WM_LOADPICTURE for this window is queued behind the one at hand.
  bool NewerLoadQueued() const;

  // A photo has been asked for: from then on the whole client area is always painted.
  bool m_loadAsked = false;
  // The decode under way and the path it reads, as listed when its request was handled.
  std::unique_ptr<CPictureLoad> m_load;
  std::string m_loadPath;
  // Numbers the loads, so that a continuation posted for one that is gone is not taken for the next.
  WPARAM m_loadSerial = 0;
};

// The frame's window rectangle beside a dialog at `dialog` (screen coordinates): directly left of it,
// as tall, and about four thirds of that wide. The left edge may lie off the screen.
RECT FrameRectBeside(const RECT& dialog);

// The frame's title for a photo: the path as listed, then the decoded size.
std::string FrameTitle(const std::string& path, int width, int height);
