// A top-level frame window of the framework: one window class for every frame, a static window
// procedure that finds the object and hands each message to HandleMessage, and an object that lives
// on the heap and deletes itself once its window is gone.
#pragma once

#include <windows.h>

class FrameWnd {
 public:
  FrameWnd() = default;
  // Deleting a frame whose window still exists destroys the window first, without calling back.
  virtual ~FrameWnd();
  FrameWnd(const FrameWnd&) = delete;
  FrameWnd& operator=(const FrameWnd&) = delete;

  // Makes the window in the framework's frame class, which repaints the whole client area on every
  // size change, with a client edge added to exStyle. owner is not a parent: frames are top-level.
  // False when no window came of it; the object is then gone already, as after a destroyed window.
  // A frame is made with new and owns itself, failed or not, so that no caller ever deletes one: a
  // caller that keeps a pointer learns of the end from the destructor, the same way in both cases.
  bool Create(const char* title, DWORD style, const RECT& rect, HWND owner, DWORD exStyle = 0);

  // From WM_NCCREATE to WM_NCDESTROY, else null.
  HWND m_window = nullptr;

  // The window class every frame is made in.
  static constexpr char kWindowClass[] = "KamvistaFrame";

 protected:
  // The message's result. Unhandled messages go to DefWindowProc, which this returns by default.
  virtual LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  static bool RegisterWindowClass();
};
