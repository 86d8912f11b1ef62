// iconv with a fresh descriptor for each text, as kamvista-dump once converted every line: the
// reference its listings are held to.
#pragma once

#include <iconv.h>

#include <cerrno>
#include <string>

// A byte that can't be converted is replaced by `replacement` and the next byte read afresh.
inline std::string IconvEachTime(const char* to, const char* from, const std::string& text,
                                 const char* replacement) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return text;
  std::string out;
  char buffer[1024];
  char* in = const_cast<char*>(text.data());
  std::size_t inLeft = text.size();
  while (inLeft > 0) {
    char* outPtr = buffer;
    std::size_t outLeft = sizeof buffer;
    const std::size_t result = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
    out.append(buffer, outPtr);
    if (result == static_cast<std::size_t>(-1) && errno != E2BIG) {
      out += replacement;
      ++in;
      --inLeft;
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
  }
  iconv_close(cd);
  return out;
}
