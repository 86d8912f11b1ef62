// Our thin application layer on its own: the application name, Run's exit code, dialogs made from
// templates that are not there, and what the dialog and frame-window dispatch do with exceptions
// and with the objects behind their windows. Modal boxes are found from a thread timer, which runs
// inside their own message loops, and closed from there, so no test waits on a person.
#include <windows.h>

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/app.h"
#include "framework/dialog.h"
#include "framework/exceptions.h"
#include "framework/frame_wnd.h"
#include "res/resource.h"
#include "tests/windows/modal_watch.h"
#include "tests/windows/win_test_support.h"

namespace {

using wintest::ModalWatch;
using wintest::WindowText;

// The test program's own file name: the application name every App in this process derives.
constexpr char kTestAppName[] = "framework_test";

bool Contains(const std::vector<std::string>& texts, const std::string& text) {
  for (const auto& t : texts) {
    if (t == text) return true;
  }
  return false;
}

// ---------------------------------------------------------------------------------------------
// The application

TEST(AppName, FromExecutablePath) {
  struct Case {
    const char* path;
    const char* name;
  };
  const Case cases[] = {
      {"C:\\Program Files\\Kamvista\\Kamvista.exe", "Kamvista"},
      {"C:\\Program Files\\Kamvista\\Kamvista.EXE", "Kamvista"},
      {"Kamvista.exe", "Kamvista"},
      {"C:\\tools\\kamvista.copy.exe", "kamvista.copy"},
      {"C:\\a.b\\Kamvista", "Kamvista"},  // a dot in a folder name is no extension
      {"C:\\表\\ソフト.exe", "ソフト"},   // 表 ends in 0x5C: not a separator
      {"C:\\photos\\表.exe", "表"},
      {"C:\\x\\", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(AppNameFromPath(c.path), c.name);
  }
}

TEST(AppName, IsTheExecutableFileName) {
  App app;
  EXPECT_EQ(app.m_appName, kTestAppName);
  EXPECT_EQ(App::Current(), &app);
}

// The exit code is InitInstance's verdict: 0 when it ends the program, else WM_QUIT's.
TEST(AppRun, ExitCodes) {
  struct QuitsWith : App {
    explicit QuitsWith(std::optional<int> code) : m_code(code) {}
    bool InitInstance() override {
      if (m_code) PostQuitMessage(*m_code);
      return m_code.has_value();
    }
    std::optional<int> m_code;
  };
  for (std::optional<int> code : {std::optional<int>(), std::optional<int>(3), std::optional<int>(0)}) {
    QuitsWith app(code);
    EXPECT_EQ(app.Run(GetModuleHandleA(nullptr)), code.value_or(0));
  }
}

// A template that is not there: no window, no crash, and the caller learns of it.
TEST(DialogCreation, MissingTemplateFails) {
  Dialog missing(4321);
  EXPECT_EQ(missing.DoModal(), -1);
  EXPECT_FALSE(missing.Create());
  EXPECT_EQ(missing.m_window, nullptr);
}

// ---------------------------------------------------------------------------------------------
// Exceptions thrown by dialog handlers (any template will do: the viewer's about box)

class ThrowingDialog : public Dialog {
 public:
  enum : int { kInvalidArgument = 5001, kSilent, kStandard, kOther, kPing };
  ThrowingDialog() : Dialog(IDD_ABOUTBOX) {}
  int m_pings = 0;

 protected:
  bool OnCommand(int id, int notifyCode, HWND control) override {
    switch (id) {
      case kInvalidArgument: throw InvalidArgumentException();
      case kSilent: throw SilentException();
      case kStandard: throw std::runtime_error("not ours");
      case kOther: throw 42;
      case kPing: ++m_pings; return true;
    }
    return Dialog::OnCommand(id, notifyCode, control);
  }
};

TEST(Dispatch, InvalidArgumentEndsInAStopBox) {
  App app;
  ThrowingDialog dialog;
  ASSERT_TRUE(dialog.Create());
  const auto seen = ModalWatch::Run(
      [&] { SendMessageA(dialog.m_window, WM_COMMAND, ThrowingDialog::kInvalidArgument, 0); });
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].caption, kTestAppName) << "the application name is the caption";
  EXPECT_TRUE(Contains(seen[0].texts, "An invalid argument was encountered."));
  EXPECT_EQ(seen[0].icon, LoadIconA(nullptr, IDI_HAND)) << "the stop icon";
  SendMessageA(dialog.m_window, WM_COMMAND, ThrowingDialog::kPing, 0);
  EXPECT_EQ(dialog.m_pings, 1) << "the dialog goes on working";
}

TEST(Dispatch, OtherExceptionsStayQuietAndInside) {
  ThrowingDialog dialog;
  ASSERT_TRUE(dialog.Create());
  for (int id : {ThrowingDialog::kSilent, ThrowingDialog::kStandard, ThrowingDialog::kOther}) {
    SCOPED_TRACE(id);
    const auto seen = ModalWatch::Run([&] { SendMessageA(dialog.m_window, WM_COMMAND, id, 0); });
    EXPECT_TRUE(seen.empty());
    EXPECT_TRUE(IsWindow(dialog.m_window));
  }
  SendMessageA(dialog.m_window, WM_COMMAND, ThrowingDialog::kPing, 0);
  EXPECT_EQ(dialog.m_pings, 1);
}

// ---------------------------------------------------------------------------------------------
// The framework's frame window

// Counts its deletions; can refuse its creation.
class CountedFrame : public FrameWnd {
 public:
  explicit CountedFrame(int* deleted, bool refuse = false) : m_deleted(deleted), m_refuse(refuse) {}
  ~CountedFrame() override { ++*m_deleted; }

 protected:
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_CREATE && m_refuse) return -1;
    if (message == WM_USER) throw InvalidArgumentException();
    if (message == WM_USER + 1) throw 42;
    return FrameWnd::HandleMessage(message, wParam, lParam);
  }

 private:
  int* m_deleted;
  bool m_refuse;
};

TEST(FrameWnd, TheObjectGoesWithItsWindow) {
  int deleted = 0;
  auto* frame = new CountedFrame(&deleted);
  ASSERT_TRUE(frame->Create("counted", WS_OVERLAPPEDWINDOW, RECT{0, 0, 100, 80}, nullptr));
  const HWND window = frame->m_window;
  EXPECT_EQ(wintest::ClassName(window), FrameWnd::kWindowClass);
  EXPECT_EQ(WindowText(window), "counted");
  EXPECT_EQ(deleted, 0);
  DestroyWindow(window);
  EXPECT_EQ(deleted, 1);
}

TEST(FrameWnd, AFailedCreationLeavesNoObject) {
  // Refused by the frame itself, so after WM_NCCREATE; and refused by the system before any message
  // reached the frame, for an owner that is no window.
  struct Case {
    bool refuse;
    HWND owner;
  };
  for (const Case& c : {Case{true, nullptr}, Case{false, reinterpret_cast<HWND>(0xDEAD0)}}) {
    SCOPED_TRACE(c.refuse ? "refused" : "no owner");
    int deleted = 0;
    auto* frame = new CountedFrame(&deleted, c.refuse);
    EXPECT_FALSE(frame->Create("failed", WS_OVERLAPPEDWINDOW, RECT{0, 0, 100, 80}, c.owner));
    EXPECT_EQ(deleted, 1);
  }
}

TEST(FrameWnd, DeletingTheObjectDestroysTheWindow) {
  int deleted = 0;
  auto* frame = new CountedFrame(&deleted);
  ASSERT_TRUE(frame->Create("deleted", WS_OVERLAPPEDWINDOW, RECT{0, 0, 100, 80}, nullptr));
  const HWND window = frame->m_window;
  delete frame;
  EXPECT_EQ(deleted, 1);
  EXPECT_FALSE(IsWindow(window));
}

TEST(FrameWnd, HandlerExceptionsStayInside) {
  App app;
  int deleted = 0;
  auto* frame = new CountedFrame(&deleted);
  ASSERT_TRUE(frame->Create("throws", WS_OVERLAPPEDWINDOW, RECT{0, 0, 100, 80}, nullptr));
  const HWND window = frame->m_window;
  const auto seen = ModalWatch::Run([&] { EXPECT_EQ(SendMessageA(window, WM_USER, 0, 0), 0); });
  ASSERT_EQ(seen.size(), 1u) << "a framework exception is reported";
  const auto none = ModalWatch::Run([&] { EXPECT_EQ(SendMessageA(window, WM_USER + 1, 0, 0), 0); });
  EXPECT_TRUE(none.empty()) << "anything else is dropped quietly";
  EXPECT_TRUE(IsWindow(window));
  DestroyWindow(window);
  EXPECT_EQ(deleted, 1);
}

}  // namespace
