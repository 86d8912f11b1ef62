// The enlarged picture window: the current photo decoded from its file, fitted into the client area
// with black bars, titled with its path and decoded size. Made by the main dialog's enlarge command,
// owned by the dialog's window; the object deletes itself once its window is gone.
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "dib/picture.h"
#include "framework/frame_wnd.h"
#include "picture/orientation.h"
#include "picture_load/latest_decode.h"

// To the frame: wParam an index into its host's photo list, lParam a reduction 1 to 8 in its low byte
// and the EXIF Orientation to show the photo by in the four bits above (0 or 1: as stored).
constexpr UINT WM_LOADPICTURE = WM_USER + 2006;

constexpr LPARAM LoadPictureParam(int reduction, picture::Orientation orientation) {
  return static_cast<LPARAM>(reduction & 0xFF) |
         (orientation == picture::Orientation::kNormal ? 0 : static_cast<LPARAM>(orientation) << 8);
}

class CPicFrame;

// What the frame asks of the window that opened it: the photo list its requests index, and word
// that the frame is gone. The viewer's dialog is the host; a frame without one has an empty list.
class PicFrameHost {
 public:
  virtual const std::vector<std::string>& FramePhotos() const = 0;
  virtual void FrameGone(const CPicFrame* frame) = 0;

 protected:
  ~PicFrameHost() = default;
};

class CPicFrame : public FrameWnd {
 public:
  explicit CPicFrame(PicFrameHost* host = nullptr);
  // Tells the host that its frame is gone.
  ~CPicFrame() override;

  // The photo decoded for this window; empty until the first WM_LOADPICTURE.
  CPicture m_picture;

  // A photo is being decoded: it is shown, and the title changes, once it is complete.
  bool Loading() const { return m_load != nullptr || m_background.Busy(); }

  // Drops a decode of the photo at `path` under way on this thread, which holds its file open: the
  // dialog reads that photo's table again, by a reader that opens the file for itself alone, and asks
  // for the photo anew right after.
  void LetGoOf(const std::string& path);

 protected:
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void OnPaint();
  LRESULT OnLoadPicture(WPARAM index, LPARAM reduction);
  // Decodes on for as long as nothing waits, then shows the photo or arranges to go on once what
  // waits is done. firstSlice: the request has just been handled.
  void ContinueLoad(bool firstSlice);
  void FinishLoad();
  // The end of a decode on its own thread (wParam its serial).
  void OnPictureDecoded(WPARAM serial);
  // The picture of m_loadPath, or nothing after a failed decode: title and repaint.
  void ShowLoaded(bool decoded);
  // Another WM_LOADPICTURE for this window is queued behind the one at hand.
  bool NewerLoadQueued() const;

  PicFrameHost* m_host;
  // A photo has been asked for: from then on the whole client area is always painted.
  bool m_loadAsked = false;
  // The decode under way and the path it reads, as listed when its request was handled.
  std::unique_ptr<CPictureLoad> m_load;
  std::string m_loadPath;
  // Numbers the loads, so that a continuation posted for one that is gone is not taken for the next.
  WPARAM m_loadSerial = 0;
  // Pictures no decoder here can stop in (PNG, GIF, TIFF, HEIF, WebP), decoded on a thread of their own.
  LatestDecode m_background;
};

// The frame's window rectangle beside a dialog at `dialog` (screen coordinates): directly left of it,
// as tall, and about four thirds of that wide. The left edge may lie off the screen.
RECT FrameRectBeside(const RECT& dialog);

// The frame's title for a photo: the path as listed, then the decoded size.
std::string FrameTitle(const std::string& path, int width, int height);
