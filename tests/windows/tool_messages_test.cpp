// The Windows kamvista-dump and kamvista-send run as separate programs, as users run them: what each
// prints for a path it cannot take or for wrong use, and its exit status. The suite runs alone: a
// kamvista-send that took an option for a path would look for a viewer window and could reach
// another suite's dialog.
#include <windows.h>

#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "exif/exif_reader.h"
#include "tests/fixture/exif_builder.h"
#include "tests/windows/win_test_support.h"

namespace {

struct ToolRun {
  int status;
  std::string out, err;
};

// The build puts the tools next to the tests: build/<arch>/tests/windows and build/<arch>/tools.
std::string ToolPath(const std::string& name) {
  char self[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, self, MAX_PATH);
  std::string path = self;
  path.resize(path.find_last_of('\\'));
  return path + "\\..\\..\\tools\\" + name;
}

std::string SystemMessage(DWORD code) {
  char text[512] = {};
  DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0,
                                text, sizeof text, nullptr);
  while (length > 0 && (text[length - 1] == '\n' || text[length - 1] == '\r' || text[length - 1] == ' '))
    --length;
  return std::string(text, length);
}

// The tools' messages go through text-mode streams: a line ends in CR LF, as Windows programs write.
std::string Crlf(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

std::string Slurp(HANDLE file) {
  std::string text;
  SetFilePointer(file, 0, nullptr, FILE_BEGIN);
  char buffer[4096];
  DWORD got = 0;
  while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0) text.append(buffer, got);
  return text;
}

class ToolMessages : public ::testing::Test {
 protected:
  void SetUp() override {
    m_folder = wintest::TempFolder() + "kamvista tool messages\\";
    RemoveAll(m_folder);
    ASSERT_TRUE(CreateDirectoryA(m_folder.c_str(), nullptr));
  }
  void TearDown() override { RemoveAll(m_folder); }

  static void RemoveAll(const std::string& folder) {
    WIN32_FIND_DATAA found;
    const HANDLE search = FindFirstFileA((folder + "*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
      do {
        const std::string name = found.cFileName;
        if (name == "." || name == "..") continue;
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
          RemoveAll(folder + name + "\\");
        } else {
          DeleteFileA((folder + name).c_str());
        }
      } while (FindNextFileA(search, &found));
      FindClose(search);
    }
    RemoveDirectoryA(folder.c_str());
  }

  // Runs a tool with its output in files; a tool that does not end in a minute is stopped and reported.
  ToolRun Run(const std::string& tool, const std::string& arguments) {
    // The output files lie outside the test folder: a console helper Wine starts for the tool may
    // hold them a moment after the tool has ended, and they go when it lets them go.
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    const auto output = [&] {
      char name[MAX_PATH];
      GetTempFileNameA(wintest::TempFolder().c_str(), "kvt", 0, name);
      return CreateFileA(name, GENERIC_READ | GENERIC_WRITE,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, &inherit, CREATE_ALWAYS,
                         FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    };
    const HANDLE out = output(), err = output();
    std::string commandLine = "\"" + ToolPath(tool) + "\" " + arguments;
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = out;
    startup.hStdError = err;
    PROCESS_INFORMATION process = {};
    ToolRun run = {-1, "", ""};
    if (CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr,
                       nullptr, &startup, &process)) {
      if (WaitForSingleObject(process.hProcess, 60000) != WAIT_OBJECT_0) {
        ADD_FAILURE() << tool << " did not finish: " << arguments;
        TerminateProcess(process.hProcess, 99);
        WaitForSingleObject(process.hProcess, 5000);
      }
      DWORD code = 0;
      GetExitCodeProcess(process.hProcess, &code);
      run.status = static_cast<int>(code);
      CloseHandle(process.hThread);
      CloseHandle(process.hProcess);
    } else {
      ADD_FAILURE() << "cannot start " << commandLine;
    }
    run.out = Slurp(out);
    run.err = Slurp(err);
    CloseHandle(out);
    CloseHandle(err);
    return run;
  }

  std::string m_folder;
};

fixture::Bytes Photo() {
  return fixture::JpegWithApp1(fixture::Tiff(fixture::ByteOrder::kIntel)
                                   .Ifd0({fixture::Ascii(0x010E, "cover photo"), fixture::ExifPointer()})
                                   .ExifIfd({fixture::Short(0x9207, 5), fixture::Rational(0x829A, 1, 60)}));
}

// The reader's lines for these bytes, as --raw prints them.
std::string RawListing(const fixture::Bytes& bytes, const std::string& path) {
  CExifReader reader;
  EXPECT_TRUE(reader.ReadBytes(bytes.data(), bytes.size(), path));
  std::string lines;
  for (const ExifLine& line : reader.m_lines) lines += line + "\n";
  return lines;
}

TEST_F(ToolMessages, DumpNamesThePathAndTheSystemsReason) {
  const std::string dir = m_folder;
  const fixture::Bytes photo = Photo();
  fixture::WriteFile(dir + "in use.jpg", photo);
  // Cut inside the Exif IFD: what arrived is listed, and the cut is reported.
  const fixture::Bytes cut(photo.begin(), photo.begin() + static_cast<std::ptrdiff_t>(photo.size()) - 12);
  fixture::WriteFile(dir + "cut.jpg", cut);
  CreateDirectoryA((dir + "album").c_str(), nullptr);
  CreateDirectoryA((dir + "album\\b.jpg").c_str(), nullptr);
  fixture::WriteFile(dir + "album\\a.jpg", photo);

  // Another program has the photo open, as an editor writing it would: the reader opens without
  // sharing, as the viewer does, and is refused.
  const HANDLE holder = CreateFileA((dir + "in use.jpg").c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(holder, INVALID_HANDLE_VALUE);

  const std::string usage = " (kamvista-dump --help shows the usage)\n";
  struct Case {
    const char* name;
    std::string arguments;
    int status;
    std::string err, out;
  };
  const Case cases[] = {
      {"missing", "--raw \"" + dir + "missing.jpg\"", 1,
       "kamvista-dump: " + dir + "missing.jpg: " + SystemMessage(ERROR_FILE_NOT_FOUND) + "\n", ""},
      {"missing folder", "--raw \"" + dir + "nowhere\\a.jpg\"", 1,
       "kamvista-dump: " + dir + "nowhere\\a.jpg: " + SystemMessage(ERROR_PATH_NOT_FOUND) + "\n", ""},
      {"in use", "--raw \"" + dir + "in use.jpg\"", 1,
       "kamvista-dump: " + dir + "in use.jpg: " + SystemMessage(ERROR_SHARING_VIOLATION) + "\n", ""},
      // As in the viewer's folder scan, a sub-folder is no photo, whatever its name.
      {"folder in a folder", "--raw \"" + dir + "album\"", 0, "", RawListing(photo, dir + "album\\a.jpg")},
      {"device", "--raw NUL", 1, "kamvista-dump: NUL: not a regular file (character device)\n", ""},
      {"truncated", "--raw \"" + dir + "cut.jpg\"", 1,
       "kamvista-dump: " + dir + "cut.jpg: the file ends inside its EXIF segment; listed what arrived\n",
       RawListing(cut, dir + "cut.jpg")},
      {"unknown option", "--bogus a.jpg", 2, "kamvista-dump: unknown option --bogus" + usage, ""},
      {"no path", "--raw", 2, "kamvista-dump: no PATH given" + usage, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ToolRun run = Run("kamvista-dump.exe", c.arguments);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.err, Crlf(c.err));
    EXPECT_EQ(run.out, c.out) << "the listing is binary: LF only";
  }
  CloseHandle(holder);
  const ToolRun freed = Run("kamvista-dump.exe", "--raw \"" + dir + "in use.jpg\"");
  EXPECT_EQ(freed.status, 0) << freed.err;
  EXPECT_EQ(freed.out, RawListing(photo, dir + "in use.jpg"));
}

TEST_F(ToolMessages, SenderUsage) {
  const std::string usage = " (kamvista-send --help shows the usage)\n";
  struct Case {
    std::string arguments;
    int status;
    std::string err;
  };
  const Case cases[] = {
      {"", 2, "kamvista-send: no PATH given" + usage},
      {"--bogus", 2, "kamvista-send: unknown option --bogus" + usage},
      {"a.jpg -x", 2, "kamvista-send: unknown option -x" + usage},
      {"a.jpg b.jpg", 2, "kamvista-send: one PATH at a time" + usage},
      {"--wait", 2, "kamvista-send: --wait needs SECONDS" + usage},
      {"--wait x a.jpg", 2, "kamvista-send: --wait takes 0 to 3600 seconds, not x" + usage},
      {"--wait=3601 a.jpg", 2, "kamvista-send: --wait takes 0 to 3600 seconds, not 3601" + usage},
      {"--wait -1 a.jpg", 2, "kamvista-send: --wait takes 0 to 3600 seconds, not -1" + usage},
      {"\"\"", 2, "kamvista-send: the PATH is empty" + usage},
      // Past the options "--" ends, a name beginning with - is a path; no viewer runs here.
      {"--wait=0 -- -a.jpg", 1, "kamvista-send: no viewer window (is Kamvista running?)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    const ToolRun run = Run("kamvista-send.exe", c.arguments);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.err, Crlf(c.err));
    EXPECT_EQ(run.out, "");
  }
}

TEST_F(ToolMessages, HelpAndVersion) {
  for (const char* tool : {"kamvista-dump", "kamvista-send"}) {
    for (const char* option : {"--help", "-h", "a.jpg --help"}) {
      SCOPED_TRACE(std::string(tool) + " " + option);
      const ToolRun run = Run(std::string(tool) + ".exe", option);
      EXPECT_EQ(run.status, 0);
      EXPECT_EQ(run.out.rfind("Usage: " + std::string(tool) + " [", 0), 0u) << run.out;
      EXPECT_NE(run.out.find("Exit status"), std::string::npos);
      EXPECT_EQ(run.err, "");
    }
    const ToolRun run = Run(std::string(tool) + ".exe", "--version");
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(std::regex_match(run.out, std::regex(std::string(tool) + " [0-9]+\\.[0-9]+\\.[0-9]+\r\n")))
        << run.out;
    EXPECT_EQ(run.err, "");
  }
}

}  // namespace
