// kamvista-send against a real main dialog: the dialog lives in this process, the sender runs as a
// separate program, as it does for users. WM_PATHCHUNK carries plain numbers, so unlike a drop block
// it crosses processes under Wine too. The suite runs alone: the sender finds the viewer by caption,
// and any other suite's dialog would answer as well.
#include <windows.h>
// commctrl.h needs windows.h first.
#include <commctrl.h>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "fixture/camera_exif.h"
#include "fixture/exif_builder.h"
#include "fixture/jpeg_writer.h"
#include "res/resource.h"
#include "tests/windows/container_photo.h"
#include "tests/windows/modal_watch.h"
#include "tests/windows/pump.h"
#include "tests/windows/viewer_fixture.h"
#include "tests/windows/win_test_support.h"
#include "ansi_path/ansi_path.h"
#include "viewer/viewer_dlg.h"

namespace {

using wintest::SeenBox;
using wintest::TempFolder;

constexpr char kNothingToShow[] = "フォルダにJPGファイルが無いか、写真ファイル以外を指定されました。";

// The build puts the tools next to the tests: build/<arch>/tests/windows and build/<arch>/tools.
std::string SenderPath() {
  char self[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, self, MAX_PATH);
  std::string path = self;
  path.resize(path.find_last_of('\\'));
  return path + "\\..\\..\\tools\\kamvista-send.exe";
}

// Handles this thread's messages until the process ends; its exit code, or -1 when it ran too long.
int PumpUntilExit(HANDLE process, DWORD timeoutMs) {
  const auto ended = [&] { return WaitForSingleObject(process, 0) == WAIT_OBJECT_0; };
  if (!wintest::PumpUntil(ended, timeoutMs, {}, process)) {
    TerminateProcess(process, 99);
    return -1;
  }
  // The commit is posted: it is in the queue once the sender has ended.
  wintest::PumpPending();
  DWORD code = 0;
  GetExitCodeProcess(process, &code);
  return static_cast<int>(code);
}

class PathSendTest : public wintest::ViewerDialogTest {
 protected:
  void SetUp() override {
    ViewerDialogTest::SetUp();
    m_folder = TempFolder() + "kamvista send 写真\\";
    CreateDirectoryA(m_folder.c_str(), nullptr);
  }
  void TearDown() override {
    ViewerDialogTest::TearDown();
    RemoveDirectoryA(m_folder.c_str());
  }
  std::string Photo(const std::string& name) {
    const std::string path = m_folder + name;
    wintest::WriteContainerPhoto(path, 48, 36);
    m_written.push_back(path);
    return path;
  }

  // Starts the sender with the given arguments in the given folder.
  HANDLE Start(const std::string& arguments, const std::string& folder = "") {
    std::string commandLine = "\"" + SenderPath() + "\" " + arguments;
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    if (!CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr,
                        folder.empty() ? nullptr : folder.c_str(), &startup, &process)) {
      ADD_FAILURE() << "cannot start " << commandLine;
      return nullptr;
    }
    CloseHandle(process.hThread);
    return process.hProcess;
  }
  // Starts the sender with a UTF-16 command line, as Explorer or a console does, in folder (or this
  // program's own); its exit code, and what it wrote to stderr in errors.
  int SendWide(const std::wstring& arguments, const std::wstring& folder, std::string& errors) {
    std::wstring commandLine = L"\"" + ansi_path::Widen(SenderPath()) + L"\" " + arguments;
    SECURITY_ATTRIBUTES inherited = {sizeof inherited, nullptr, TRUE};
    HANDLE readEnd = nullptr;
    HANDLE writeEnd = nullptr;
    if (!CreatePipe(&readEnd, &writeEnd, &inherited, 0)) return -1;
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdError = writeEnd;
    PROCESS_INFORMATION process = {};
    const BOOL started =
        CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr,
                       folder.empty() ? nullptr : folder.c_str(), &startup, &process);
    CloseHandle(writeEnd);
    int code = -1;
    if (started) {
      CloseHandle(process.hThread);
      code = PumpUntilExit(process.hProcess, 30000);
      CloseHandle(process.hProcess);
    } else {
      ADD_FAILURE() << "cannot start the sender";
    }
    char buffer[1024];
    DWORD read = 0;
    while (ReadFile(readEnd, buffer, sizeof buffer, &read, nullptr) && read > 0) errors.append(buffer, read);
    CloseHandle(readEnd);
    return code;
  }
  int Send(const std::string& arguments, const std::string& folder = "") {
    const HANDLE process = Start(arguments, folder);
    if (!process) return -1;
    const int code = PumpUntilExit(process, 30000);
    CloseHandle(process);
    return code;
  }

  std::string m_folder;
};

// A photo named by "jpg" or by its extension alone, in any container the reader takes, and the folder
// that holds them, each of whose photos shows its table.
TEST_F(PathSendTest, APhotoAndAFolderArriveWhole) {
  Open();
  const char* const names[] = {"一枚目.jpg", "二枚目.jpeg", "三枚目.JPE", "四枚目.HEIC", "五枚目.dng", "六枚目.png"};
  for (const char* name : names) {
    SCOPED_TRACE(name);
    const std::string photo = Photo(name);
    ASSERT_EQ(Send("\"" + photo + "\""), 0);
    ASSERT_EQ(m_dialog.m_files, std::vector<std::string>{photo});
    EXPECT_EQ(m_dialog.m_path, photo) << "shown";
    ExpectTableOf(photo);
  }

  std::string folder = m_folder;
  folder.pop_back();  // without the final backslash, as users type it
  ASSERT_EQ(Send("\"" + folder + "\""), 0);
  ASSERT_EQ(m_dialog.m_files.size(), std::size(names)) << "the folder's photos";
  EXPECT_EQ(m_dialog.m_current, 0);
  for (std::size_t at = 0; at < m_dialog.m_files.size(); ++at) {
    SCOPED_TRACE(m_dialog.m_files[at]);
    if (at > 0) m_dialog.OnNextPhoto();
    EXPECT_EQ(m_dialog.m_current, static_cast<int>(at));
    ExpectTableOf(m_dialog.m_files[at]);
  }
}

// The viewer runs elsewhere with a current folder of its own: the sender resolves the name first.
TEST_F(PathSendTest, ARelativeNameIsMadeFullInTheSendersFolder) {
  Open();
  const std::string photo = Photo("relative.jpg");
  ASSERT_EQ(Send("relative.jpg", m_folder), 0);
  ASSERT_EQ(m_dialog.m_files.size(), 1u);
  EXPECT_EQ(_stricmp(m_dialog.m_files[0].c_str(), photo.c_str()), 0) << m_dialog.m_files[0];
}

// The longest path the viewer's buffer holds goes through; one byte more is refused before anything
// is sent, so the viewer's buffer keeps what it had.
TEST_F(PathSendTest, PathsLongerThanTheViewerHoldsAreRefused) {
  Open();
  const std::string base = "C:\\";
  const std::string fits = base + std::string(263 - base.size() - 4, 'a') + ".jpg";
  ASSERT_EQ(fits.size(), 263u);
  EXPECT_EQ(Send(fits), 0);
  EXPECT_EQ(std::string(m_dialog.m_pathBuf), fits);
  ASSERT_EQ(m_dialog.m_files, std::vector<std::string>{fits});

  const std::string tooLong = base + std::string(264 - base.size() - 4, 'b') + ".jpg";
  EXPECT_EQ(Send(tooLong), 2);
  EXPECT_EQ(std::string(m_dialog.m_pathBuf), fits);
  EXPECT_EQ(m_dialog.m_files, std::vector<std::string>{fits});
}

// Handed over in the code page, a character it cannot write would become "?" or a look-alike ("cafe"
// for "café"), naming no file or the wrong one. The sender refuses such a path, says why, and sends
// nothing: the viewer keeps what it has.
TEST_F(PathSendTest, PathsTheCodePageCannotWriteAreRefused) {
  Open();
  const std::string kept = Photo("kept.jpg");
  ASSERT_EQ(Send("\"" + kept + "\""), 0);
  const std::wstring folder = ansi_path::Widen(m_folder);
  const std::wstring names[] = {L"\uC0AC\uC9C4.jpg", L"\U0001F4F7 photo.jpg", L"\u8FD9\u91CC.jpg",
                                L"caf\u00E9.jpg"};
  for (const std::wstring& name : names) {
    SCOPED_TRACE(ansi_path::Marked(name));
    const std::wstring path = folder + name;
    CloseHandle(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    for (const auto& [arguments, from] :
         {std::pair{L"\"" + path + L"\"", std::wstring()}, std::pair{L"\"" + name + L"\"", folder}}) {
      std::string errors;
      EXPECT_EQ(SendWide(arguments, from, errors), 2);
      EXPECT_NE(errors.find("code page 932"), std::string::npos) << errors;
      EXPECT_EQ(std::string(m_dialog.m_pathBuf), kept) << "nothing was sent";
      EXPECT_EQ(m_dialog.m_files, std::vector<std::string>{kept});
    }
    DeleteFileW(path.c_str());
  }
  // The same names are fine where the code page writes them.
  std::string errors;
  const std::string japanese = Photo("写真 カメラ.jpg");
  EXPECT_EQ(SendWide(L"\"" + ansi_path::Widen(japanese) + L"\"", L"", errors), 0) << errors;
  EXPECT_EQ(m_dialog.m_files, std::vector<std::string>{japanese});
}

TEST_F(PathSendTest, UsageErrorsAndNoViewer) {
  EXPECT_EQ(Send(""), 2);
  EXPECT_EQ(Send("a.jpg b.jpg"), 2);
  EXPECT_EQ(Send("--wait"), 2);
  EXPECT_EQ(Send("--wait x a.jpg"), 2);

  const DWORD start = GetTickCount();
  EXPECT_EQ(Send("C:\\a.jpg"), 1) << "no viewer is running";
  EXPECT_LT(GetTickCount() - start, 5000u) << "without --wait the sender does not wait";
}

// A viewer started a moment before the sender: --wait gives its window time to appear.
TEST_F(PathSendTest, WaitsForAViewerThatIsStillStarting) {
  const std::string photo = Photo("later.jpg");
  const HANDLE process = Start("--wait 20 \"" + photo + "\"");
  ASSERT_NE(process, nullptr);
  Sleep(500);
  ASSERT_EQ(WaitForSingleObject(process, 0), static_cast<DWORD>(WAIT_TIMEOUT)) << "still waiting";
  Open();
  EXPECT_EQ(PumpUntilExit(process, 30000), 0);
  CloseHandle(process);
  EXPECT_EQ(m_dialog.m_files, std::vector<std::string>{photo});
}

// The viewer's box for a path without photos must not hold the sender: it ends while the box is up.
TEST_F(PathSendTest, TheSenderDoesNotWaitForTheViewersMessageBox) {
  Open();
  const std::string empty = m_folder + "no photos here";
  CreateDirectoryA(empty.c_str(), nullptr);
  const HANDLE process = Start("\"" + empty + "\"");
  ASSERT_NE(process, nullptr);
  int code = -1;
  bool endedWhileTheBoxWasUp = false;
  const std::vector<SeenBox> boxes = wintest::ModalWatch::Run(
      [&] { code = PumpUntilExit(process, 30000); },
      [&](HWND) { endedWhileTheBoxWasUp = WaitForSingleObject(process, 5000) == WAIT_OBJECT_0; },
      wintest::ModalWatch::PressOk);
  CloseHandle(process);
  RemoveDirectoryA(empty.c_str());
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(endedWhileTheBoxWasUp);
  ASSERT_EQ(boxes.size(), 1u);
  ASSERT_FALSE(boxes[0].texts.empty());
  bool saidIt = false;
  for (const std::string& text : boxes[0].texts) saidIt = saidIt || text == kNothingToShow;
  EXPECT_TRUE(saidIt);
  EXPECT_TRUE(m_dialog.m_files.empty());
}

}  // namespace
