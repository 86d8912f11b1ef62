// kamvista-send PATH: opens a photo, or a folder of photos, in the running viewer. The path goes to
// the viewer's window four bytes per WM_PATHCHUNK message, the way any other program may do it:
// clear, slots 0, 1, 2 ..., commit.
//
//   kamvista-send [--wait SECONDS] [--] PATH
//
// --wait keeps looking for the viewer's window that long (a viewer that was just started needs a
// moment before its window exists). A relative path is made full first: the viewer would resolve it
// against its own current folder, not the sender's.
// Exit status: 0 handed over, 1 no viewer window (or it stopped answering), 2 wrong use or a path the
// viewer cannot hold: too long, or with characters that code page 932 cannot write. --help tells the
// same.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "tools/command_line.h"
#include "tools/path_chunks.h"
#include "tools/send_path.h"

namespace {

constexpr UINT kPathChunkMessage = WM_USER + 4000;
constexpr char kViewerClass[] = "#32770";
constexpr char kViewerCaption[] = "かむびすた";
// A viewer busy reading a folder may take a moment for a slot; one that takes this long is hung.
constexpr UINT kSlotTimeoutMs = 5000;

const char kProgram[] = "kamvista-send";
const char kUsage[] =
    "Usage: kamvista-send [--wait SECONDS] [--] PATH\n"
    "\n"
    "Opens a photo, or a folder of photos, in the running Kamvista viewer: the path goes to the viewer's\n"
    "window four bytes per message. A relative PATH is made full first. The viewer's own message box\n"
    "answers a path without photos; the sender does not wait for it.\n"
    "\n"
    "Options:\n"
    "  --wait SECONDS  keep looking for the viewer's window that long, 0 to 3600 (default 0), for a\n"
    "                  viewer that was just started\n"
    "  -h, --help      show this text\n"
    "  --version       show the version\n"
    "  --              end of options (for a PATH that begins with -)\n"
    "\n"
    "Exit status: 0 when the viewer took the path, 1 when no viewer window answered, 2 on bad usage\n"
    "or a path the viewer cannot hold (over 263 bytes in code page 932).\n";

// SECONDS for --wait, in milliseconds; false when it is not a whole number from 0 to 3600.
bool ParseWait(const std::string& text, DWORD& waitMs) {
  char* end = nullptr;
  const long seconds = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || text[0] < '0' || text[0] > '9' || *end != '\0' || seconds > 3600) return false;
  waitMs = static_cast<DWORD>(seconds) * 1000;
  return true;
}

HWND FindViewer(DWORD waitMs) {
  const DWORD start = GetTickCount();
  for (;;) {
    if (const HWND viewer = FindWindowA(kViewerClass, kViewerCaption)) return viewer;
    if (GetTickCount() - start >= waitMs) return nullptr;
    Sleep(100);
  }
}

bool SendSlot(HWND viewer, std::int32_t slot, std::uint32_t bytes) {
  DWORD_PTR result = 0;
  return SendMessageTimeoutA(viewer, kPathChunkMessage, static_cast<WPARAM>(static_cast<std::uint32_t>(slot)),
                             static_cast<LPARAM>(bytes), SMTO_ABORTIFHUNG, kSlotTimeoutMs, &result) != 0;
}

}  // namespace

int main(int argc, char** argv) {
  DWORD waitMs = 0;
  int at = 0;  // the PATH argument
  bool options = true;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (options && arg == "--") {
      options = false;
    } else if (options && command_line::AnswersHelpOrVersion(kProgram, kUsage, arg)) {
      return 0;
    } else if (options && (arg == "--wait" || arg.rfind("--wait=", 0) == 0)) {
      const bool joined = arg != "--wait";
      if (!joined && i + 1 == argc) return command_line::UsageError(kProgram, "--wait needs SECONDS");
      const std::string value = joined ? arg.substr(7) : argv[++i];
      if (!ParseWait(value, waitMs)) {
        return command_line::UsageError(kProgram, "--wait takes 0 to 3600 seconds, not " + value);
      }
    } else if (options && command_line::IsOption(arg)) {
      return command_line::UsageError(kProgram, "unknown option " + arg);
    } else if (at != 0) {
      return command_line::UsageError(kProgram, "one PATH at a time");
    } else {
      at = i;
    }
  }
  if (at == 0) return command_line::UsageError(kProgram, "no PATH given");
  if (argv[at][0] == '\0') return command_line::UsageError(kProgram, "the PATH is empty");

  const send_path::Result given = send_path::FromArgument(argv[at]);
  switch (given.problem) {
    case send_path::Problem::kNone: break;
    case send_path::Problem::kNoFullPath:
      std::fprintf(stderr, "kamvista-send: cannot make a full path of %s\n", argv[at]);
      return 2;
    case send_path::Problem::kBeyondCodePage:
      // The viewer keeps paths in code page 932; a stand-in character would name another file or none.
      std::fputs(
          "kamvista-send: the path holds characters that code page 932 cannot write (such as Korean,\n"
          "simplified Chinese or emoji), so the viewer could not open it; rename it, or give its\n"
          "short name (dir /x shows it)\n",
          stderr);
      return 2;
  }
  const std::string& path = given.path;
  const auto slots = path_chunks::Pack(path);
  if (!slots) {
    std::fprintf(stderr, "kamvista-send: the path is longer than the viewer's %zu bytes\n",
                 path_chunks::kMaxPathBytes);
    return 2;
  }

  const HWND viewer = FindViewer(waitMs);
  if (!viewer) {
    std::fputs("kamvista-send: no viewer window (is Kamvista running?)\n", stderr);
    return 1;
  }
  // The slots are sent and so arrive in order, each taken before the next; the commit is posted, so
  // that a message box the viewer shows for a path without photos does not hold the sender.
  bool delivered = SendSlot(viewer, path_chunks::kClear, 0);
  for (std::size_t i = 0; delivered && i < slots->size(); ++i) {
    delivered = SendSlot(viewer, static_cast<std::int32_t>(i), (*slots)[i]);
  }
  delivered =
      delivered && PostMessageA(viewer, kPathChunkMessage,
                                static_cast<WPARAM>(static_cast<std::uint32_t>(path_chunks::kCommit)), 0);
  if (!delivered) {
    std::fputs("kamvista-send: the viewer did not take the path\n", stderr);
    return 1;
  }
  return 0;
}
