// Our thin application layer on its own, with a registry key and a dialog template of this suite's
// own: the application's name, Run's exit code, the registry profile, dialogs made from templates that
// are not there, where a dialog places itself, the data exchange, and what the dialog and
// frame-window dispatch do with exceptions and with the objects behind their windows. Modal boxes are
// found from a thread timer, which runs inside their own message loops, and closed from there, so no
// test waits on a person.
#include <windows.h>

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/app.h"
#include "framework/data_exchange.h"
#include "framework/dialog.h"
#include "framework/exceptions.h"
#include "framework/frame_wnd.h"
#include "tests/windows/framework_test_resource.h"
#include "tests/windows/modal_watch.h"
#include "tests/windows/registry_value.h"
#include "tests/windows/win_test_support.h"

namespace {

using wintest::ModalWatch;
using wintest::WindowText;

// The test program's own file name: the application name every App in this process derives.
constexpr char kTestAppName[] = "framework_test";
// The profile's keys: HKCU\Software\<registry key>\<application name>\<section>, value <entry>.
constexpr char kRegistryKey[] = "Kamvista framework tests";
constexpr char kSection[] = "Settings";
constexpr char kEntry[] = "Number";

std::string CompanyKeyPath() { return std::string("Software\\") + kRegistryKey; }
std::string AppKeyPath() { return CompanyKeyPath() + "\\" + kTestAppName; }
std::string SectionKeyPath() { return AppKeyPath() + "\\" + kSection; }
wintest::RegistryValue Stored() { return {SectionKeyPath(), kEntry}; }

// Only this program's key goes; the company key too when nothing else is under it.
void DeleteTestKeys() {
  RegDeleteTreeA(HKEY_CURRENT_USER, AppKeyPath().c_str());
  RegDeleteKeyA(HKEY_CURRENT_USER, CompanyKeyPath().c_str());
}

bool Contains(const std::vector<std::string>& texts, const std::string& text) {
  for (const auto& t : texts) {
    if (t == text) return true;
  }
  return false;
}

// ---------------------------------------------------------------------------------------------
// The application

// The name is the rule of cp932::NameWithoutExtension (tested natively) applied to this program's
// path.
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

// ---------------------------------------------------------------------------------------------
// The registry profile

class ProfileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DeleteTestKeys();
    ASSERT_FALSE(wintest::KeyExists(AppKeyPath())) << "left over from an earlier run";
  }
  void TearDown() override { DeleteTestKeys(); }
};

TEST_F(ProfileTest, ReadingCreatesTheKeyChainAndGivesTheDefault) {
  App app;
  app.SetRegistryKey(kRegistryKey);
  EXPECT_EQ(app.GetProfileInt(kSection, kEntry, 0), 0);
  EXPECT_EQ(app.GetProfileInt(kSection, kEntry, 7), 7);
  EXPECT_TRUE(wintest::KeyExists(SectionKeyPath())) << "HKCU\\" << SectionKeyPath();
  EXPECT_FALSE(Stored().Read().has_value()) << "reading writes no value";
}

TEST_F(ProfileTest, WriteStoresAFourByteDword) {
  App app;
  app.SetRegistryKey(kRegistryKey);
  for (int value : {1, 0, 2, -1, 5}) {
    SCOPED_TRACE(value);
    ASSERT_TRUE(app.WriteProfileInt(kSection, kEntry, value));
    const auto stored = Stored().Read();
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->type, static_cast<DWORD>(REG_DWORD));
    ASSERT_EQ(stored->data.size(), 4u);
    EXPECT_EQ(*Stored().ReadDword(), static_cast<DWORD>(value));
    EXPECT_EQ(app.GetProfileInt(kSection, kEntry, 99), value);
  }
}

TEST_F(ProfileTest, ValuesThatAreNoDwordGiveTheDefault) {
  App app;
  app.SetRegistryKey(kRegistryKey);
  const char text[] = "1";
  const BYTE shortBinary[2] = {1, 0};
  const BYTE fourBinary[4] = {1, 0, 0, 0};
  const BYTE longBinary[8] = {1, 0, 0, 0, 0, 0, 0, 0};
  struct Case {
    const char* what;
    DWORD type;
    const void* data;
    DWORD size;
  };
  const Case cases[] = {
      {"string", REG_SZ, text, sizeof text},
      {"two bytes", REG_BINARY, shortBinary, sizeof shortBinary},
      {"four bytes, not a DWORD", REG_BINARY, fourBinary, sizeof fourBinary},
      {"eight bytes", REG_BINARY, longBinary, sizeof longBinary},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Stored().Write(c.type, c.data, c.size);
    EXPECT_EQ(app.GetProfileInt(kSection, kEntry, 3), 3);
  }
}

TEST_F(ProfileTest, WithoutARegistryKeyNothingIsKept) {
  App app;
  EXPECT_FALSE(app.WriteProfileInt(kSection, kEntry, 1));
  EXPECT_EQ(app.GetProfileInt(kSection, kEntry, 4), 4);
  EXPECT_FALSE(wintest::KeyExists(AppKeyPath()));
}

// ---------------------------------------------------------------------------------------------
// Dialogs

// A template that is not there: no window, no crash, and the caller learns of it.
TEST(DialogCreation, MissingTemplateFails) {
  Dialog missing(4321);
  EXPECT_EQ(missing.DoModal(), -1);
  EXPECT_FALSE(missing.Create());
  EXPECT_EQ(missing.m_window, nullptr);
}

// Over owners anywhere on the screen, partly off it too, a dialog that places itself nowhere is
// centred on its owner as far as the work area of the owner's monitor allows, and never leaves that
// work area.
TEST(DialogPlacement, CentredOnItsOwnerWithinTheWorkArea) {
  const RECT work = wintest::WorkAreaOf(nullptr);
  const int workWidth = work.right - work.left;
  const int workHeight = work.bottom - work.top;
  struct Case {
    const char* label;
    int x, y, width, height;  // the owner, relative to the work area's top left
  };
  const Case cases[] = {
      {"in the middle", workWidth / 2 - 200, workHeight / 2 - 150, 400, 300},
      {"at the right edge, as the viewer stands", workWidth - 250, 100, 250, 700},
      {"half off the left edge", -150, 200, 300, 400},
      {"in the bottom right corner", workWidth - 120, workHeight - 60, 120, 60},
      {"above the top edge", 300, -100, 200, 150},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const HWND owner = CreateWindowExA(0, "Static", "owner", WS_POPUP | WS_VISIBLE, work.left + c.x,
                                       work.top + c.y, c.width, c.height, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(owner, nullptr);
    RECT ownerRect;
    GetWindowRect(owner, &ownerRect);
    Dialog placed(IDD_FRAMEWORK_TEST, owner);
    ASSERT_TRUE(placed.Create());
    RECT box;
    GetWindowRect(placed.m_window, &box);
    const int width = box.right - box.left;
    const int height = box.bottom - box.top;
    EXPECT_GE(box.left, work.left);
    EXPECT_GE(box.top, work.top);
    EXPECT_LE(box.right, work.right);
    EXPECT_LE(box.bottom, work.bottom);
    // On each axis: centred where the work area leaves room for that, else against the near edge.
    const int centreX = (ownerRect.left + ownerRect.right) / 2;
    const int centreY = (ownerRect.top + ownerRect.bottom) / 2;
    if (centreX - width / 2 >= work.left && centreX + width / 2 <= work.right) {
      EXPECT_NEAR((box.left + box.right) / 2, centreX, 1);
    } else {
      EXPECT_TRUE(box.left == work.left || box.right == work.right);
    }
    if (centreY - height / 2 >= work.top && centreY + height / 2 <= work.bottom) {
      EXPECT_NEAR((box.top + box.bottom) / 2, centreY, 1);
    } else {
      EXPECT_TRUE(box.top == work.top || box.bottom == work.bottom);
    }
    placed.EndDialog(IDOK);
    DestroyWindow(owner);
  }
}

// The rule in numbers, a box larger than the work area included: its left and top edges stay in.
TEST(DialogPlacement, CentredWithinKeepsTheBoxInTheWorkArea) {
  const RECT work = {0, 0, 1000, 700};  // a taskbar of 40 pixels below it, say
  struct Case {
    RECT over;
    int width, height;
    POINT expected;
  };
  const Case cases[] = {
      {{300, 200, 700, 500}, 200, 100, {400, 300}},   // room everywhere: centred
      {{900, 100, 1000, 500}, 400, 100, {600, 250}},  // at the right edge
      {{-200, 0, 0, 100}, 300, 200, {0, 0}},          // off the left edge, and above the top
      {{800, 650, 1000, 750}, 300, 200, {700, 500}},  // below the bottom, into the taskbar
      {{0, 0, 1000, 700}, 1200, 900, {0, 0}},         // larger than the work area
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.over.left << "," << c.over.top << " " << c.width << "x" << c.height);
    const POINT at = CentredWithin(c.over, work, c.width, c.height);
    EXPECT_EQ(at.x, c.expected.x);
    EXPECT_EQ(at.y, c.expected.y);
  }
}

// ---------------------------------------------------------------------------------------------
// Data exchange

class ExchangeTest : public ::testing::Test {
 protected:
  static constexpr int kThreeState = IDC_THREE_STATE;
  static constexpr int kTwoState = IDC_TWO_STATE;
  static constexpr int kEdit = IDC_TEXT;

  void SetUp() override {
    ASSERT_TRUE(m_dialog.Create());
    m_parent = m_dialog.m_window;
  }
  void TearDown() override { DestroyWindow(m_parent); }

  UINT State(int id) { return static_cast<UINT>(SendDlgItemMessageA(m_parent, id, BM_GETCHECK, 0, 0)); }

  Dialog m_dialog{IDD_FRAMEWORK_TEST};
  HWND m_parent = nullptr;
};

TEST_F(ExchangeTest, CheckMemberToBox) {
  struct Case {
    int member, memberAfter;
    UINT box;
  };
  const Case cases[] = {{0, 0, BST_UNCHECKED}, {1, 1, BST_CHECKED},    {2, 2, BST_INDETERMINATE},
                        {5, 0, BST_UNCHECKED}, {-1, 0, BST_UNCHECKED}, {3, 0, BST_UNCHECKED}};
  const DataExchange toControls(m_parent, false);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.member);
    // Start from the opposite state so that a box left alone shows.
    SendDlgItemMessageA(m_parent, kThreeState, BM_SETCHECK,
                        c.box == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED, 0);
    int member = c.member;
    toControls.Check(kThreeState, member);
    EXPECT_EQ(member, c.memberAfter);
    EXPECT_EQ(State(kThreeState), c.box);
  }
}

TEST_F(ExchangeTest, CheckBoxToMember) {
  const DataExchange fromControls(m_parent, true);
  for (UINT state : {BST_UNCHECKED, BST_CHECKED, BST_INDETERMINATE}) {
    SCOPED_TRACE(state);
    SendDlgItemMessageA(m_parent, kThreeState, BM_SETCHECK, state, 0);
    int member = 7;
    fromControls.Check(kThreeState, member);
    EXPECT_EQ(member, static_cast<int>(state));
  }
  // A two-state box as the viewer has: what it shows is what the member gets.
  for (UINT state : {BST_UNCHECKED, BST_CHECKED}) {
    SendDlgItemMessageA(m_parent, kTwoState, BM_SETCHECK, state, 0);
    int member = 7;
    fromControls.Check(kTwoState, member);
    EXPECT_EQ(member, static_cast<int>(state));
  }
}

TEST_F(ExchangeTest, TextBothWays) {
  const std::string texts[] = {"", "コピー\r\n表示\tソ", std::string(3000, 'x')};
  for (const std::string& text : texts) {
    SCOPED_TRACE(text.size());
    std::string member = text;
    DataExchange(m_parent, false).Text(kEdit, member);
    EXPECT_EQ(WindowText(GetDlgItem(m_parent, kEdit)), text.substr(0, 511));
    std::string back = "stale";
    DataExchange(m_parent, true).Text(kEdit, back);
    EXPECT_EQ(back, text);
  }
}

// ---------------------------------------------------------------------------------------------
// Exceptions thrown by dialog handlers

class ThrowingDialog : public Dialog {
 public:
  enum : int { kInvalidArgument = 5001, kSilent, kStandard, kOther, kPing };
  ThrowingDialog() : Dialog(IDD_FRAMEWORK_TEST) {}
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
