#include "picture_load/background_decode.h"

#include <process.h>

#include <new>
#include <utility>

std::atomic<long> BackgroundDecode::s_live{0};

namespace {

// What the thread holds: its own reference to the job, until it ends.
struct ThreadStart {
  std::shared_ptr<BackgroundDecode> job;
};

}  // namespace

BackgroundDecode::BackgroundDecode(PictureRequest request, HWND window, UINT message, WPARAM serial)
    : m_request(std::move(request)), m_window(window), m_message(message), m_serial(serial) {
  ++s_live;
}

BackgroundDecode::~BackgroundDecode() { --s_live; }

std::shared_ptr<BackgroundDecode> BackgroundDecode::Start(PictureRequest request, HWND window, UINT message,
                                                          WPARAM serial) {
  std::shared_ptr<BackgroundDecode> job(new (std::nothrow)
                                            BackgroundDecode(std::move(request), window, message, serial));
  if (!job) return nullptr;
  auto* start = new (std::nothrow) ThreadStart{job};
  if (!start) return nullptr;
  // _beginthreadex rather than CreateThread: the decoders use the C runtime, whose per-thread state
  // it sets up. std::thread is not there with mingw-w64's win32 thread model.
  OwnedHandle thread(reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, Run, start, 0, nullptr)));
  if (!thread) {
    delete start;
    return nullptr;
  }
  return job;  // the thread's handle is not needed: it owns itself and ends on its own
}

unsigned __stdcall BackgroundDecode::Run(void* data) {
  const std::unique_ptr<ThreadStart> start(static_cast<ThreadStart*>(data));
  BackgroundDecode& job = *start->job;
  job.m_decoded = !job.m_cancelled && DecodeRequest(job.m_request, job.m_target, job.m_cancelled);
  job.m_finished = true;
  // Fails, harmlessly, for a window that is gone.
  PostMessageA(job.m_window, job.m_message, job.m_serial, 0);
  return 0;
}

OwnedBitmap BackgroundDecode::TakeBitmap() {
  if (!m_finished || !m_decoded) return OwnedBitmap();
  return std::move(m_target.bitmap);
}
