// Orvo's Initialize on a big selection, against a single pass over the same block: the least that
// reading the selection can cost, each name read once into code page bytes. Run under Wine by
// scripts/bench. The shell calls Initialize on every right-click, before the user has chosen anything.
//
//     kamvista_bench_orvo_initialize.exe [--runs N]
//
// Both are timed on the same data object, alternately, and the medians are printed with their ratio.
// The data object hands out one block that it keeps, so that both timings are the reading alone and
// not a copy of a megabyte or two for each GetData. A reading that costs the same per name keeps
// the ratio at 5,000 and 20,000 names; one that walks the block again for every name shows a ratio
// four times higher at four times the names.
#include <windows.h>
// objidl.h and shlobj.h need windows.h first.
#include <objidl.h>
#include <shlobj.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include "owners/com_ptr.h"
#include "tests/windows/drop_block.h"
#include "tests/windows/orvo_test_support.h"

namespace {

using orvotest::Orvo;
using orvotest::SelectionDataObject;

double Seconds() {
  LARGE_INTEGER now, frequency;
  QueryPerformanceCounter(&now);
  QueryPerformanceFrequency(&frequency);
  return static_cast<double>(now.QuadPart) / static_cast<double>(frequency.QuadPart);
}

// A camera's photos under a Japanese user's Pictures folder: paths of typical length, a third of their
// characters double-byte.
std::vector<std::string> Selection(unsigned count) {
  std::vector<std::string> names;
  names.reserve(count);
  char name[MAX_PATH];
  for (unsigned i = 0; i < count; ++i) {
    std::snprintf(name, sizeof name, "C:\\Users\\山田花子\\Pictures\\2024年 夏の旅行\\DSC%05u.JPG", i);
    names.emplace_back(name);
  }
  return names;
}

std::wstring Wide(const std::string& name) {
  std::wstring wide(name.size(), L'\0');
  wide.resize(MultiByteToWideChar(CP_ACP, 0, name.data(), static_cast<int>(name.size()), wide.data(),
                                  static_cast<int>(wide.size())));
  return wide;
}

// One Initialize on a new handler, as the shell makes one for each context menu.
double TimeInitialize(IDataObject* data) {
  ComPtr<IShellExtInit> init;
  if (FAILED(Orvo::Dll().Create(IID_IShellExtInit, init))) throw std::runtime_error("no CStExif");
  const double start = Seconds();
  init->Initialize(nullptr, data, nullptr);
  return Seconds() - start;
}

// The block fetched the same way, every name walked once and copied out in the code page.
double TimeSinglePass(IDataObject* data, std::size_t expected) {
  const double start = Seconds();
  FORMATETC format = {CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
  StorageMedium medium;
  if (FAILED(data->GetData(&format, medium.Out()))) throw std::runtime_error("no CF_HDROP");
  medium.MarkFilled();
  const auto* block = static_cast<const DROPFILES*>(GlobalLock(medium.Get().hGlobal));
  std::vector<std::string> names;
  const char* list = reinterpret_cast<const char*>(block) + block->pFiles;
  if (block->fWide) {
    for (auto* name = reinterpret_cast<const wchar_t*>(list); *name; name += std::wcslen(name) + 1) {
      const int length = static_cast<int>(std::wcslen(name));
      std::string bytes(static_cast<std::size_t>(length) * 2, '\0');
      bytes.resize(WideCharToMultiByte(CP_ACP, 0, name, length, bytes.data(), static_cast<int>(bytes.size()),
                                       nullptr, nullptr));
      names.push_back(std::move(bytes));
    }
  } else {
    for (const char* name = list; *name; name += std::strlen(name) + 1) names.emplace_back(name);
  }
  GlobalUnlock(medium.Get().hGlobal);
  const double seconds = Seconds() - start;
  if (names.size() != expected) throw std::runtime_error("the single pass read another number of names");
  return seconds;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 7;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc) {
      runs = std::max(1, std::atoi(argv[++i]));
    } else {
      std::fprintf(stderr, "usage: kamvista_bench_orvo_initialize [--runs N]\n");
      return 2;
    }
  }
  try {
    std::printf("Orvo's Initialize against one pass over the same block (median of %d runs)\n", runs);
    std::printf("%8s  %-6s  %14s  %12s  %8s\n", "names", "block", "Initialize ms", "one pass ms", "ratio");
    for (unsigned count : {5000u, 20000u}) {
      const std::vector<std::string> names = Selection(count);
      std::vector<std::wstring> wide;
      for (const std::string& name : names) wide.push_back(Wide(name));
      struct Form {
        const char* label;
        std::string block;
      };
      const Form forms[] = {{"wide", wintest::WideDropBytes(wide)}, {"narrow", wintest::DropBytes(names)}};
      for (const Form& form : forms) {
        ComPtr<IDataObject> data = SelectionDataObject::SharingBlock(form.block);
        TimeInitialize(data.Get());  // warms the heap and the code page tables
        TimeSinglePass(data.Get(), count);
        std::vector<double> initialize, pass;
        for (int run = 0; run < runs; ++run) {
          initialize.push_back(TimeInitialize(data.Get()));
          pass.push_back(TimeSinglePass(data.Get(), count));
        }
        const double initializeMs = Median(initialize) * 1000, passMs = Median(pass) * 1000;
        std::printf("%8u  %-6s  %14.2f  %12.2f  %8.1f\n", count, form.label, initializeMs, passMs,
                    initializeMs / passMs);
        std::fflush(stdout);
      }
    }
  } catch (const std::exception& error) {
    std::fprintf(stderr, "kamvista_bench_orvo_initialize: %s\n", error.what());
    return 1;
  }
  return 0;
}
