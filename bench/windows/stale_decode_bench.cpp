// How long the viewer takes to settle after quick presses with the enlarged window open, against the
// time of one decode of the same photo, measured in the same run. Runs under Wine (scripts/bench):
// the real main dialog and picture frame in this process, driven the way a user drives them.
//
//     kamvista_bench_stale_decode.exe [--size WxH] [--presses N] [--interval MS] [--runs R] [--keys]
//
// The user interface runs on the main thread in a message loop of its own, as the modal loop would.
// A second thread plays the user: it posts ">>" commands to the dialog at a steady pace, which
// neither waits for the viewer nor depends on a window manager. With --keys it presses the right
// arrow key instead, through SendInput, so that the presses come as input, behind posted messages
// (the dialog takes the keyboard focus; Wine gives it with no window manager). Hooks on the user
// interface thread
// note when it takes up a press and when the dialog's counter and the frame's title change, so every
// time is read on the thread that does the work, with nothing sent across threads while it is busy.
// The default pace, 150 ms, is quick for a hand and still slower than the display cycle itself under
// Wine (the table alone takes tens of milliseconds there), so that presses wait only for decoding.
//
// Figures, per run of quick presses:
//   taken up  from a press until the thread took it up (slowest and median);
//   counter   from a press until the dialog's counter showed its photo (slowest and median);
//   settled   from the last press until the frame showed the last photo;
//   decoded   the photos the frame showed meanwhile (each sets the title once).
// The baselines, from the same run: one decode, CPicture::DecodeFile of the photo at the frame's
// reduction, and one step, a single press with nothing pending, until the frame shows its photo.
#include <windows.h>
// commctrl.h needs windows.h first.
#include <commctrl.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "picframe/pic_frame.h"
#include "dib/picture.h"
#include "res/resource.h"
#include "fixture/camera_exif.h"
#include "viewer/viewer_app.h"
#include "viewer/viewer_dlg.h"

namespace {

double Now() {
  LARGE_INTEGER counter, frequency;
  QueryPerformanceCounter(&counter);
  QueryPerformanceFrequency(&frequency);
  return static_cast<double>(counter.QuadPart) / static_cast<double>(frequency.QuadPart);
}

double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const std::size_t mid = values.size() / 2;
  return values.size() % 2 != 0 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

struct Options {
  int width = 8000;
  int height = 6000;
  int presses = 10;
  int intervalMs = 150;
  int runs = 3;
  bool keys = false;
};

bool ParseOptions(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--keys") {
      options.keys = true;
      continue;
    }
    const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
    if (!value) return false;
    if (arg == "--size") {
      if (std::sscanf(value, "%dx%d", &options.width, &options.height) != 2) return false;
    } else if (arg == "--presses") {
      options.presses = std::atoi(value);
    } else if (arg == "--interval") {
      options.intervalMs = std::atoi(value);
    } else if (arg == "--runs") {
      options.runs = std::atoi(value);
    } else {
      return false;
    }
    ++i;
  }
  return options.width > 0 && options.height > 0 && options.presses > 0 && options.intervalMs >= 0 &&
         options.runs > 0;
}

// A camera-sized photo with the detail of a real one (shading, fine texture, edges, sensor noise),
// so that its entropy-coded data is as large as a camera's. Integer arithmetic: it is made once a run.
fixture::Bytes MakePhoto(const Options& options) {
  fixture::CameraShot shot;
  shot.width = static_cast<std::uint32_t>(options.width);
  shot.height = static_cast<std::uint32_t>(options.height);
  shot.thumbnail = fixture::EncodeJpeg(fixture::Quadrants(160, 120));
  fixture::JpegPicture picture;
  picture.width = options.width;
  picture.height = options.height;
  picture.quality = 90;
  picture.pixel = [w = options.width, h = options.height](int x, int y, std::uint8_t* rgb) {
    for (std::uint32_t c = 0; c < 3; ++c) {
      const std::uint32_t n = fixture::PixelHash(x, y, c);
      const int shade = (x * 160 / w + y * 80 / h) + static_cast<int>(c) * 20;
      const int edges = (((x / 97) + (y / 61)) & 3) * 14;
      const int texture = ((x / 40 + y / 40) & 1) ? static_cast<int>(n % 48) : static_cast<int>(n % 12);
      rgb[c] = static_cast<std::uint8_t>(std::min(255, shade + edges + texture));
    }
  };
  return fixture::CameraPhotoFile(shot, picture);
}

// What the user interface thread saw, in its own time.
enum class Seen { kPressTaken, kCounter, kFrameTitle };

struct Event {
  double time;
  Seen what;
  int index;  // the photo: from the title's path, or the counter's number less one; -1 for a press
};

struct Run {
  double waitedMax, waitedMedian;    // from a press until the thread took it up
  double counterMax, counterMedian;  // from a press until its counter text
  double settle;                     // from the last press until the frame showed the last photo
  int decoded;                       // photos the frame showed during the presses
};

struct Shared {
  CRITICAL_SECTION lock;
  std::vector<Event> events;
  HWND dialog = nullptr;
  HWND counter = nullptr;
  HWND frame = nullptr;
  std::vector<std::string> paths;
  DWORD uiThread = 0;
  Options options;
  std::vector<double> oneStep;
  std::vector<Run> runs;
  bool failed = false;
};

Shared* g_shared = nullptr;

void Note(Seen what, int index) {
  const Event event{Now(), what, index};
  EnterCriticalSection(&g_shared->lock);
  g_shared->events.push_back(event);
  LeaveCriticalSection(&g_shared->lock);
}

LRESULT CALLBACK NoteTexts(int code, WPARAM wParam, LPARAM lParam) {
  const auto& call = *reinterpret_cast<const CWPSTRUCT*>(lParam);
  if (code == HC_ACTION && call.message == WM_SETTEXT && g_shared) {
    const char* text = reinterpret_cast<const char*>(call.lParam);
    if (call.hwnd == g_shared->counter) Note(Seen::kCounter, std::atoi(text) - 1);
    if (call.hwnd == g_shared->frame) {
      int index = -1;
      for (std::size_t i = 0; i < g_shared->paths.size(); ++i) {
        const std::string& path = g_shared->paths[i];
        if (std::strncmp(text, path.c_str(), path.size()) == 0 && text[path.size()] == ' ') index = int(i);
      }
      Note(Seen::kFrameTitle, index);
    }
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

LRESULT CALLBACK NotePresses(int code, WPARAM wParam, LPARAM lParam) {
  const MSG& message = *reinterpret_cast<const MSG*>(lParam);
  const bool press = g_shared && (g_shared->options.keys
                                      ? message.message == WM_KEYDOWN && message.wParam == VK_RIGHT
                                      : message.hwnd == g_shared->dialog && message.message == WM_COMMAND &&
                                            LOWORD(message.wParam) == IDC_NEXT);
  if (code == HC_ACTION && wParam == PM_REMOVE && press) Note(Seen::kPressTaken, -1);
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

std::size_t EventCount(Shared& s) {
  EnterCriticalSection(&s.lock);
  const std::size_t count = s.events.size();
  LeaveCriticalSection(&s.lock);
  return count;
}

// The first event of the kind for the photo at or after position `from`; waits up to a minute.
bool WaitFor(Shared& s, std::size_t from, Seen what, int index, Event& found) {
  const double deadline = Now() + 60;
  while (Now() < deadline) {
    EnterCriticalSection(&s.lock);
    for (std::size_t i = from; i < s.events.size(); ++i) {
      if (s.events[i].what == what && s.events[i].index == index) {
        found = s.events[i];
        LeaveCriticalSection(&s.lock);
        return true;
      }
    }
    LeaveCriticalSection(&s.lock);
    Sleep(1);
  }
  return false;
}

std::vector<Event> EventsFrom(Shared& s, std::size_t from, Seen what) {
  std::vector<Event> found;
  EnterCriticalSection(&s.lock);
  for (std::size_t i = from; i < s.events.size(); ++i) {
    if (s.events[i].what == what) found.push_back(s.events[i]);
  }
  LeaveCriticalSection(&s.lock);
  return found;
}

// Presses ">>" as a user would, the command posted to the dialog, and notes when.
double Press(Shared& s) {
  const double time = Now();
  if (s.options.keys) {
    INPUT keys[2] = {};
    for (INPUT& key : keys) {
      key.type = INPUT_KEYBOARD;
      key.ki.wVk = VK_RIGHT;
    }
    keys[1].ki.dwFlags = KEYEVENTF_KEYUP;
    SendInput(2, keys, sizeof(INPUT));
  } else {
    PostMessageA(s.dialog, WM_COMMAND, MAKEWPARAM(IDC_NEXT, BN_CLICKED), 0);
  }
  return time;
}

// Waits until `time`, sleeping most of the way: the presses keep their pace whatever the viewer does.
void WaitUntil(double time) {
  for (double left = time - Now(); left > 0; left = time - Now()) {
    if (left > 0.003) Sleep(static_cast<DWORD>((left - 0.002) * 1000));
  }
}

DWORD WINAPI PlayTheUser(void* parameter) {
  Shared& s = *static_cast<Shared*>(parameter);
  const int count = static_cast<int>(s.paths.size());
  const int presses = s.options.presses;
  int current = 0;
  Event event{};
  if (!WaitFor(s, 0, Seen::kFrameTitle, current, event)) s.failed = true;
  for (int run = 0; run < s.options.runs && !s.failed; ++run) {
    // One step with nothing pending.
    std::size_t from = EventCount(s);
    const double pressed = Press(s);
    current = (current + 1) % count;
    if (!WaitFor(s, from, Seen::kFrameTitle, current, event)) {
      s.failed = true;
      break;
    }
    s.oneStep.push_back(event.time - pressed);
    Sleep(300);

    // Quick presses.
    from = EventCount(s);
    std::vector<double> times;
    const double start = Now();
    for (int i = 0; i < presses; ++i) {
      WaitUntil(start + i * s.options.intervalMs / 1000.0);
      times.push_back(Press(s));
    }
    const int first = current;
    current = (current + presses) % count;
    if (!WaitFor(s, from, Seen::kFrameTitle, current, event)) {
      s.failed = true;
      break;
    }
    Run result{};
    result.settle = event.time - times.back();
    const std::vector<Event> taken = EventsFrom(s, from, Seen::kPressTaken);
    std::vector<double> waited, counted;
    for (int i = 0; i < presses; ++i) {
      Event shown{};
      if (i >= static_cast<int>(taken.size()) ||
          !WaitFor(s, from, Seen::kCounter, (first + i + 1) % count, shown)) {
        s.failed = true;
        break;
      }
      waited.push_back(taken[i].time - times[i]);
      counted.push_back(shown.time - times[i]);
    }
    if (s.failed) break;
    result.waitedMax = *std::max_element(waited.begin(), waited.end());
    result.waitedMedian = Median(waited);
    result.counterMax = *std::max_element(counted.begin(), counted.end());
    result.counterMedian = Median(counted);
    // Whatever was still to come for the photos passed over has come by now.
    Sleep(std::max(1000, static_cast<int>(s.oneStep.back() * 3000)));
    result.decoded = static_cast<int>(EventsFrom(s, from, Seen::kFrameTitle).size());
    s.runs.push_back(result);
  }
  PostThreadMessageA(s.uiThread, WM_QUIT, 0, 0);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  Shared shared;
  if (!ParseOptions(argc, argv, shared.options)) {
    std::fprintf(stderr,
                 "usage: kamvista_bench_stale_decode [--size WxH] [--presses N] [--interval MS] [--runs R] "
                 "[--keys]\n");
    return 2;
  }
  const Options& options = shared.options;
  InitializeCriticalSection(&shared.lock);
  INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_LISTVIEW_CLASSES};
  InitCommonControlsEx(&controls);

  // One photo, copied so that every step reads a file of its own.
  char folder[MAX_PATH];
  GetTempPathA(MAX_PATH, folder);
  const int count = options.presses + 2;
  const fixture::Bytes photo = MakePhoto(options);
  for (int i = 0; i < count; ++i) {
    shared.paths.push_back(std::string(folder) + "kamvista stale bench " + std::to_string(i) + ".jpg");
    fixture::WriteFile(shared.paths.back(), photo);
  }

  CViewerApp app;
  CViewerDlg dialog;
  app.m_mainDialog = &dialog;
  if (!dialog.Create()) return 1;
  dialog.m_files = shared.paths;
  dialog.m_current = 0;
  dialog.UpdateNavButtons(count);
  dialog.OnEnlarge();
  if (!dialog.m_frame) return 1;
  shared.dialog = dialog.m_window;
  shared.counter = GetDlgItem(dialog.m_window, IDC_COUNTER);
  shared.frame = dialog.m_frame->m_window;
  // Where a user's keys go after a click on ">>".
  SetForegroundWindow(dialog.m_window);
  SetFocus(GetDlgItem(dialog.m_window, IDC_NEXT));
  RECT client;
  GetClientRect(shared.frame, &client);
  const int reduction = CViewerDlg::LoadPictureReduction(options.width, client.right - client.left);

  // One decode of the photo at the frame's reduction, the same way the frame reads it.
  std::vector<double> decodes;
  for (int i = 0; i < 5; ++i) {
    CPicture picture;
    const double start = Now();
    if (!picture.DecodeFile(shared.paths[0], reduction)) return 1;
    decodes.push_back(Now() - start);
  }

  shared.uiThread = GetCurrentThreadId();
  g_shared = &shared;
  const HHOOK texts = SetWindowsHookExA(WH_CALLWNDPROC, NoteTexts, nullptr, GetCurrentThreadId());
  const HHOOK presses = SetWindowsHookExA(WH_GETMESSAGE, NotePresses, nullptr, GetCurrentThreadId());
  const HANDLE user = CreateThread(nullptr, 0, PlayTheUser, &shared, 0, nullptr);
  MSG message;
  while (GetMessageA(&message, nullptr, 0, 0) > 0) {
    if (IsDialogMessageA(dialog.m_window, &message)) continue;
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
  WaitForSingleObject(user, INFINITE);
  CloseHandle(user);
  UnhookWindowsHookEx(presses);
  UnhookWindowsHookEx(texts);
  g_shared = nullptr;
  DestroyWindow(dialog.m_window);
  app.m_mainDialog = nullptr;
  for (const std::string& path : shared.paths) DeleteFileA(path.c_str());

  std::printf(
      "Stale decodes under Wine: %d presses of %s %d ms apart through %dx%d photos (%zu bytes each)\n"
      "with the enlarged window open, its client area %ld px wide (reduction request %d)\n",
      options.presses, options.keys ? "the right arrow key" : "\">>\"", options.intervalMs, options.width,
      options.height, photo.size(), client.right - client.left, reduction);
  if (shared.failed) {
    std::printf("  the viewer did not show the photos it was stepped to within a minute\n");
    return 1;
  }
  const double decode = Median(decodes);
  const double oneStep = Median(shared.oneStep);
  std::printf("  one decode (CPicture::DecodeFile)           %7.1f ms  (median of %zu)\n", decode * 1e3,
              decodes.size());
  std::printf("  one step with nothing pending, until shown  %7.1f ms  (median of %zu)\n", oneStep * 1e3,
              shared.oneStep.size());
  std::printf(
      "  run  press taken up  counter shown    settled  settled/decode  settled/one step  photos decoded\n");
  std::printf("       max / median    max / median\n");
  std::vector<double> waitedMax, settleRatios, stepRatios;
  for (std::size_t i = 0; i < shared.runs.size(); ++i) {
    const Run& r = shared.runs[i];
    waitedMax.push_back(r.waitedMax);
    settleRatios.push_back(r.settle / decode);
    stepRatios.push_back(r.settle / oneStep);
    std::printf("  %3zu  %4.0f / %4.0f ms  %4.0f / %4.0f ms  %6.0f ms  %14.2f  %16.2f  %14d\n", i + 1,
                r.waitedMax * 1e3, r.waitedMedian * 1e3, r.counterMax * 1e3, r.counterMedian * 1e3,
                r.settle * 1e3, settleRatios.back(), stepRatios.back(), r.decoded);
  }
  // A press is answered once the thread takes it up; the counter follows after the display cycle,
  // which reads the photo's EXIF block and fills the table whether or not anything is decoded.
  const double waited = Median(waitedMax);
  std::printf(
      "  presses taken up within %.0f ms (median over the runs of each run's slowest; target 100 ms: %s)\n",
      waited * 1e3, waited <= 0.1 ? "met" : "MISSED");
  // Settling includes the last press's display cycle and the frame's own work to show a photo, which
  // one step with nothing pending costs as well: nothing may be left of the photos passed over.
  const double ratio = Median(settleRatios);
  const double stepRatio = Median(stepRatios);
  std::printf(
      "  last photo shown %.2f decodes after the last press, %.2f times one step with nothing pending\n"
      "  (median; target: no later than one step, with a fifth for noise: %s)\n",
      ratio, stepRatio, stepRatio <= 1.2 ? "met" : "MISSED");
  return 0;
}
