// The display cycle: the photo at m_current read and shown in the table, the preview and the counter,
// and handed to the enlarged window when one is open.
#include "viewer/viewer_dlg.h"

#include <cstdio>

#include "picframe/pic_frame.h"
#include "picture/fit_rule.h"
#include "picture/jpeg_decode.h"
#include "picture/picture_format.h"
#include "picture_load/picture_request.h"
#include "res/resource.h"
#include "shown_picture/shown_picture.h"
#include "viewer/viewer_messages.h"
#include "wic/wic_decode.h"

void CViewerDlg::ShowCurrent() {
  const int count = static_cast<int>(m_files.size());
  if (count == 0 || m_current < 0 || m_current >= count) return;
  m_path = m_files[m_current];
  if (m_frame) m_frame->LetGoOf(m_path);
  // A failed read still leaves the reader's results in a defined state (no lines, no thumbnail),
  // and showing exactly that is the wanted outcome, so the result is not looked at.
  m_reader.Read(m_path);
  FillTagList(m_reader.m_lines);
  m_orientation = ShownOrientation(m_reader.m_container, m_reader.m_orientation);
  m_rawPreviews = RawPreviewsOf(m_path);
  // A raw file's smallest preview, else the EXIF thumbnail; a large preview reduced to the
  // thumbnail's bound.
  if (const RawPreview* smallest = SmallestPreview(m_rawPreviews)) {
    const int n = ReductionWithin({smallest->width, smallest->height}, picture::kMaxThumbnailPixels);
    m_picture.DecodeFile(m_path, n, m_orientation, {smallest->offset, smallest->length},
                         picture::kMaxThumbnailPixels);
  } else {
    m_picture.DecodeMemory(m_reader.m_thumbnail, m_reader.m_thumbnailLength, 1, m_orientation);
  }
  StartPreview();

  char counter[64];
  std::snprintf(counter, sizeof counter, "%d/%d 枚", m_current + 1, count);
  NotifyFrame();
  SetDlgItemTextA(m_window, IDC_COUNTER, counter);

  // Posted, not invalidated: the preview is drawn in turn, after the frame's request posted above and
  // before the enlarge command below, where an invalid region would wait until the queue is empty.
  // The paint handler draws through the window's own DC, so nothing needs to be invalid.
  PostMessageA(m_window, WM_PAINT, 0, 0);
  if (m_expandPicture != 0) PostMessageA(m_window, WM_COMMAND, IDC_ENLARGE, 0);
}

void CViewerDlg::NotifyFrame() {
  if (m_frame) PostLoadPicture(m_frame->m_window);
}

// An open frame is neither made again nor brought to the front. The frame has a maximise box but no
// minimise box: as an owned window it goes and comes back with the dialog.
void CViewerDlg::OnEnlarge() {
  if (m_frame) return;
  RECT dialog;
  GetWindowRect(m_window, &dialog);
  m_frame = new CPicFrame(this);
  m_frame->Create(nullptr, WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MAXIMIZEBOX,
                  FrameRectBeside(dialog), m_window);
  // A frame whose window could not be made is gone already and has cleared m_frame; a redisplay
  // now would only come back here, for ever while the start option is on.
  if (!m_frame) return;
  const LRESULT smallIcon = SendMessageA(m_window, WM_GETICON, ICON_SMALL, 0);
  SendMessageA(m_frame->m_window, WM_SETICON, ICON_SMALL, smallIcon);
  PostMessageA(m_window, WM_REDISPLAY, 0, 0);
}

int CViewerDlg::LoadPictureReduction(int imageWidth, int clientWidth) {
  return picture::ReductionForWidth(imageWidth, clientWidth);
}

// Each photo by its own upright width: a raw file's by its largest preview's frame; another's by
// the width its EXIF block states, else by the size its frame or picture header declares (a photo
// saved by an editor often states none), which a photo on its side needs for its height too.
void CViewerDlg::PostLoadPicture(HWND frameWindow) const {
  RECT client = {};
  GetClientRect(frameWindow, &client);
  picture::PixelSize stored = {m_reader.m_imageWidth, 0};
  if (const RawPreview* largest = LargestPreview(m_rawPreviews)) {
    stored = {largest->width, largest->height};
  } else if ((stored.width <= 0 || picture::SwapsSides(m_orientation)) && m_current >= 0 &&
             m_current < static_cast<int>(m_files.size())) {
    const char* const path = m_files[m_current].c_str();
    if (const auto frame = PictureFileSize(path, picture::DecoderForFile(path))) stored = *frame;
  }
  const int reduction = picture::ReductionForPhoto(stored, m_orientation, client.right - client.left);
  PostMessageA(frameWindow, WM_LOADPICTURE, static_cast<WPARAM>(m_current),
               LoadPictureParam(reduction, m_orientation));
}

// Only pictures that no decoder here can stop in are decoded for the preview (a JPEG without a
// thumbnail shows none, as before): on a thread of their own, reduced to about the preview's width,
// upright.
void CViewerDlg::StartPreview() {
  m_previewDecode.Drop();
  if (m_reader.m_thumbnailLength > 0) return;
  const picture::PictureDecoder decoder = picture::DecoderForFile(m_path.c_str());
  if (decoder == picture::PictureDecoder::kJpeg) return;
  RECT area = {};
  GetWindowRect(GetDlgItem(m_window, IDC_DROPAREA), &area);
  const auto size = PictureFileSize(m_path.c_str(), decoder, true);
  const int reduction = picture::ReductionForPhoto(size ? *size : picture::PixelSize{0, 0}, m_orientation,
                                                   area.right - area.left);
  m_previewDecode.Ask(m_window,
                      PictureRequest{m_path, decoder, reduction, true, DialogBackground(), m_orientation});
}

void CViewerDlg::OnPreviewDecoded(WPARAM serial) {
  OwnedBitmap bitmap;
  if (!m_previewDecode.Take(serial, bitmap) || !bitmap) return;
  m_picture.Hold(std::move(bitmap));
  // Posted, as the display cycle posts it: the paint handler draws through the window's own DC.
  PostMessageA(m_window, WM_PAINT, 0, 0);
}
