// A long session of the viewer with the enlarged window open and the start option on: laps through a
// folder of photos in both directions, with drops of new lists, a photo that does not decode and the
// user closing the frame in between. Not a GoogleTest suite: picframe_soak.sh runs it under the GDI
// trace and reads the process's resident size from Linux at two marks on stderr, after the first lap
// and at the end. At each mark the program waits until the script has read it.
//
//     picframe_soak.exe HANDSHAKE_FOLDER [STEPS]
//
// STEPS (default 2,000) bounds the session; it ends with the first lap that reaches it.
// Prints "steps N smallest-picture-bytes B" on stdout; non-zero when the session itself went wrong.
#include <windows.h>
// commctrl.h needs windows.h first.
#include <commctrl.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "picframe/pic_frame.h"
#include "res/resource.h"
#include "fixture/camera_exif.h"
#include "tests/windows/drop_block.h"
#include "tests/windows/pump.h"
#include "tests/windows/win_test_support.h"
#include "viewer/viewer_app.h"
#include "viewer/viewer_dlg.h"
#include "viewer/viewer_messages.h"

namespace {

struct Size {
  int width, height;
};

// Small photos, so that a step costs little; one large enough to be decoded at a reduction.
const Size kPhotos[] = {{320, 240}, {480, 360}, {240, 320},   {640, 480}, {400, 300},
                        {360, 480}, {560, 420}, {2048, 1536}, {300, 200}, {200, 300}};

// Every step's photo is decoded to the end: the session is about what each decode leaves behind.
void Pump() { wintest::PumpUntilShown(); }

// Logs a mark with this thread's id (the helper processes Wine starts write their own GDI counts to
// the same log), says so by a file NAME.ready (cheaper to watch for than the mark in a growing
// trace) and waits, at most a minute, for the file NAME.read by which the script says it has read
// the process.
bool Mark(const std::string& handshake, const char* name) {
  GdiFlush();
  std::fprintf(stderr, "soak-mark %s %04lx\n", name, GetCurrentThreadId());
  std::fflush(stderr);
  fixture::WriteFile(handshake + "\\" + name + ".ready", fixture::Bytes{});
  const std::string done = handshake + "\\" + name + ".read";
  for (int i = 0; i < 6000; ++i) {
    if (GetFileAttributesA(done.c_str()) != INVALID_FILE_ATTRIBUTES) return true;
    Sleep(10);
  }
  std::fprintf(stderr, "soak: nobody read the mark %s\n", name);
  return false;
}

class Session {
 public:
  explicit Session(CViewerDlg& dialog, std::string folder, std::vector<std::string> photos)
      : m_dialog(dialog), m_folder(std::move(folder)), m_photos(std::move(photos)) {}

  // Forward through the folder, a drop of three photos and back, the frame closed by the user, the
  // folder again and backward round it.
  void Lap() {
    Drop({m_folder});
    Step(IDC_NEXT, 45);
    Drop({m_photos[2], m_photos[7], m_photos.back()});
    Step(IDC_PREV, 20);
    if (m_dialog.m_frame) SendMessageA(m_dialog.m_frame->m_window, WM_CLOSE, 0, 0);
    Drop({m_folder});
    Step(IDC_PREV, 45);
  }

  bool Healthy() const {
    return m_dialog.m_frame && m_dialog.m_files.size() == m_photos.size() &&
           wintest::WindowText(m_dialog.m_frame->m_window).find(" (") != std::string::npos;
  }

  int m_steps = 0;

 private:
  void Drop(const std::vector<std::string>& names) {
    SendMessageA(m_dialog.m_window, WM_DROPFILES, reinterpret_cast<WPARAM>(wintest::DropBlock(names)), 0);
    Pump();
  }
  void Step(int button, int count) {
    for (int i = 0; i < count; ++i) {
      SendMessageA(m_dialog.m_window, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0);
      Pump();
      ++m_steps;
    }
  }

  CViewerDlg& m_dialog;
  std::string m_folder;
  std::vector<std::string> m_photos;
};

}  // namespace

int main(int argc, char** argv) {
  const int steps = argc == 3 ? std::atoi(argv[2]) : 2000;
  if (argc < 2 || argc > 3 || steps <= 0) {
    std::fprintf(stderr, "usage: picframe_soak HANDSHAKE_FOLDER [STEPS]\n");
    return 2;
  }
  const std::string handshake = argv[1];
  INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_LISTVIEW_CLASSES};
  InitCommonControlsEx(&controls);

  const std::string folder = wintest::TempFolder() + "kamvista soak";
  CreateDirectoryA(folder.c_str(), nullptr);
  std::vector<std::string> photos;
  int smallestPictureBytes = 0;
  for (const Size& size : kPhotos) {
    fixture::CameraShot shot;
    shot.thumbnail = fixture::EncodeJpeg(fixture::Quadrants(80, 60));
    shot.width = static_cast<std::uint32_t>(size.width);
    shot.height = static_cast<std::uint32_t>(size.height);
    photos.push_back(folder + "\\photo " + std::to_string(photos.size()) + ".jpg");
    fixture::WriteFile(photos.back(),
                       fixture::CameraPhotoFile(shot, fixture::Quadrants(size.width, size.height)));
    const int bytes = size.width * size.height * 3;
    if (smallestPictureBytes == 0 || bytes < smallestPictureBytes) smallestPictureBytes = bytes;
  }
  // An EXIF block and no picture: the frame's failed-decode path on every lap.
  photos.push_back(folder + "\\zz no picture.jpg");
  fixture::WriteFile(photos.back(), fixture::JpegWithApp1(fixture::CameraExif(fixture::CameraShot{})));

  int status = 0;
  {
    // No registry key: the start option is set here and nothing is stored.
    CViewerApp app;
    CViewerDlg dialog;
    app.m_mainDialog = &dialog;
    if (!dialog.Create()) return 3;
    // A short dialog makes a small frame (four thirds of the dialog's height wide), which keeps
    // every step's drawing cheap.
    RECT placed;
    GetWindowRect(dialog.m_window, &placed);
    MoveWindow(dialog.m_window, placed.left, placed.top, placed.right - placed.left, 300, TRUE);
    Pump();
    dialog.m_expandPicture = 1;

    Session session(dialog, folder, photos);
    session.Lap();  // warm-up: what Wine and the program keep for good is made here
    if (!Mark(handshake, "warm")) status = 4;
    while (status == 0 && session.m_steps < steps) session.Lap();
    if (!session.Healthy()) {
      std::fprintf(stderr, "soak: the session ended without a frame showing the folder\n");
      status = 5;
    }
    if (status == 0 && !Mark(handshake, "end")) status = 4;
    std::printf("steps %d smallest-picture-bytes %d\n", session.m_steps, smallestPictureBytes);
    app.m_mainDialog = nullptr;
  }
  for (const std::string& photo : photos) DeleteFileA(photo.c_str());
  RemoveDirectoryA(folder.c_str());
  return status;
}
