// Stands in for Kamvista.exe where the tests need a viewer that behaves in a chosen way. It writes
// the command line it was given to command_line.txt beside itself, then acts as mode.txt there says:
//   window  shows a dialog-class window captioned as the viewer's dialog
//   silent  shows a dialog-class window with another caption, so the viewer is never found
//   exit    ends at once
// A posted WM_CLOSE ends it, and so does a minute passing.
#include <windows.h>

#include <fstream>
#include <string>

namespace {

std::string OwnFolder() {
  char path[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string folder = path;  // the tests install it under an ASCII path
  return folder.substr(0, folder.rfind('\\') + 1);
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  const std::string folder = OwnFolder();
  std::ofstream(folder + "command_line.txt", std::ios::binary) << GetCommandLineA();
  std::string mode;
  std::ifstream(folder + "mode.txt") >> mode;
  if (mode == "exit") return 0;

  const char* caption = mode == "window" ? "かむびすた" : "orvo fake viewer, silent";
  HWND window = CreateWindowExA(0, "#32770", caption, WS_OVERLAPPED, 0, 0, 100, 100, nullptr, nullptr,
                                nullptr, nullptr);
  SetTimer(window, 1, 60000, nullptr);
  MSG message;
  while (GetMessageA(&message, nullptr, 0, 0) > 0) {
    if (message.message == WM_CLOSE || message.message == WM_TIMER) break;
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
  DestroyWindow(window);
  return 0;
}
