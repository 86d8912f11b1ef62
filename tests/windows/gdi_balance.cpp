// Runs the picture holder and the fitted drawing through every path, successes and failures, many
// times over between two marks on stderr. Under WINEDEBUG=trace+gdi Wine logs the live GDI handle
// count with every allocation and release; gdi_balance.sh compares the counts at the two marks. A
// leak on any path shows as a count that grew by at least the number of rounds.
#include <windows.h>

#include <cstdio>
#include <string>

#include "dib/fit_draw.h"
#include "dib/picture.h"
#include "fixture/jpeg_writer.h"

namespace {

LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wp, LPARAM lp) {
  return DefWindowProcA(window, message, wp, lp);
}

void Round(HWND window, HWND dropArea, const fixture::Bytes& photo, const std::string& photoPath,
           const std::string& badPath) {
  const std::uint8_t notJpeg[] = {0xFF, 0xD8, 0xFF, 0xC0, 0x00};
  CPicture frame, preview, never;
  frame.DecodeMemory(photo.data(), static_cast<int>(photo.size()), 1);
  frame.DecodeMemory(photo.data(), static_cast<int>(photo.size()), 2);  // replaces
  DrawPicture(window, frame);
  preview.DecodeFile(photoPath, 1);
  DrawPreview(window, dropArea, preview);
  preview.DecodeFile(badPath, 1);  // fails after a success: size but no bitmap
  DrawPreview(window, dropArea, preview);
  frame.DecodeMemory(notJpeg, sizeof notJpeg, 1);
  DrawPicture(window, frame);
  frame.DecodeMemory(photo.data(), 0, 8);
  never.DecodeFile(photoPath + ".missing", 1);
  DrawPicture(window, never);
}

void Mark(const char* what) {
  GdiFlush();
  std::fprintf(stderr, "gdi-balance-mark %s %04lx\n", what, GetCurrentThreadId());
  std::fflush(stderr);
}

}  // namespace

int main() {
  WNDCLASSA windowClass = {};
  windowClass.lpfnWndProc = Proc;
  windowClass.hInstance = GetModuleHandleA(nullptr);
  windowClass.lpszClassName = "KamvistaGdiBalance";
  RegisterClassA(&windowClass);
  HWND window = CreateWindowExA(0, "KamvistaGdiBalance", "", WS_POPUP | WS_VISIBLE, 0, 0, 320, 240, nullptr,
                                nullptr, GetModuleHandleA(nullptr), nullptr);
  HWND dropArea = CreateWindowExA(0, "STATIC", "drop", WS_CHILD | WS_VISIBLE, 0, 2, 172, 140, window, nullptr,
                                  GetModuleHandleA(nullptr), nullptr);
  if (!window || !dropArea) return 2;

  char folder[MAX_PATH];
  GetTempPathA(MAX_PATH, folder);
  const std::string photoPath = std::string(folder) + "kamvista_gdi_balance.jpg";
  const std::string badPath = std::string(folder) + "kamvista_gdi_balance_bad.jpg";
  const fixture::Bytes photo = fixture::EncodeJpeg(fixture::Quadrants(96, 64));
  fixture::WriteFile(photoPath, photo);
  fixture::WriteFile(badPath, fixture::Bytes(64, 0x42));

  // The first round lets Wine and the program make what they keep for good (stock objects, caches).
  Round(window, dropArea, photo, photoPath, badPath);
  Mark("begin");
  const int rounds = 50;
  for (int i = 0; i < rounds; ++i) Round(window, dropArea, photo, photoPath, badPath);
  Mark("end");

  DeleteFileA(photoPath.c_str());
  DeleteFileA(badPath.c_str());
  DestroyWindow(window);
  std::printf("%d rounds\n", rounds);
  return 0;
}
