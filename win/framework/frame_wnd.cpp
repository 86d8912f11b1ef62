#include "framework/frame_wnd.h"

#include "framework/exceptions.h"

namespace {

// What CreateWindowExA hands the window procedure at WM_NCCREATE.
struct Start {
  FrameWnd* frame;
  // Set once the window procedure has taken the object: from then on WM_NCDESTROY deletes it.
  bool* attached;
};

}  // namespace

FrameWnd::~FrameWnd() {
  if (!m_window) return;
  const HWND window = m_window;
  SetWindowLongPtrA(window, GWLP_USERDATA, 0);
  m_window = nullptr;
  DestroyWindow(window);
}

bool FrameWnd::RegisterWindowClass() {
  const HINSTANCE instance = GetModuleHandleA(nullptr);
  WNDCLASSA existing;
  if (GetClassInfoA(instance, kWindowClass, &existing)) return true;
  WNDCLASSA windowClass = {};
  windowClass.style = CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS;
  windowClass.lpfnWndProc = WindowProc;
  windowClass.hInstance = instance;
  windowClass.hIcon = LoadIconA(nullptr, IDI_APPLICATION);
  windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  windowClass.lpszClassName = kWindowClass;
  return RegisterClassA(&windowClass) != 0;
}

bool FrameWnd::Create(const char* title, DWORD style, const RECT& rect, HWND owner, DWORD exStyle) {
  bool attached = false;
  Start start = {this, &attached};
  const HWND window =
      RegisterWindowClass()
          ? CreateWindowExA(exStyle | WS_EX_CLIENTEDGE, kWindowClass, title ? title : "", style, rect.left,
                            rect.top, rect.right - rect.left, rect.bottom - rect.top, owner, nullptr,
                            GetModuleHandleA(nullptr), &start)
          : nullptr;
  if (window) return true;
  // A window that failed after WM_NCCREATE got WM_NCDESTROY too, which deleted this object; before
  // that point no message reached it, and nothing else would ever delete it.
  if (!attached) delete this;
  return false;
}

LRESULT FrameWnd::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcA(m_window, message, wParam, lParam);
}

LRESULT CALLBACK FrameWnd::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    const auto* start =
        static_cast<const Start*>(reinterpret_cast<const CREATESTRUCTA*>(lParam)->lpCreateParams);
    start->frame->m_window = window;
    *start->attached = true;
    SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(start->frame));
  }
  auto* self = reinterpret_cast<FrameWnd*>(GetWindowLongPtrA(window, GWLP_USERDATA));
  // Messages before WM_NCCREATE (WM_GETMINMAXINFO) and after the object let go of the window.
  if (!self) return DefWindowProcA(window, message, wParam, lParam);

  const LRESULT result = Guarded([&] { return self->HandleMessage(message, wParam, lParam); }, LRESULT{0});
  if (message == WM_NCDESTROY) {
    SetWindowLongPtrA(window, GWLP_USERDATA, 0);
    self->m_window = nullptr;
    delete self;
  }
  return result;
}
