// Whether the photo's table could be read while a decode runs: the viewer's reader opens the file for
// itself alone, which fails while anything holds it open. A decoder that cannot stop once it decodes
// must have let go of its file by the time it asks for the picture's memory.
#pragma once

#include <fcntl.h>
#include <io.h>
#include <share.h>

#include <string>

#include "picture/pixel_target.h"

namespace wintest {

// Opens the file as the reader does; true when nothing else held it.
inline bool OpensForItselfAlone(const std::string& path) {
  const int file = _sopen(path.c_str(), _O_RDONLY | _O_BINARY, _SH_DENYRW);
  if (file < 0) return false;
  _close(file);
  return true;
}

// Hands the decoder's ask for memory on to `inner`, noting whether the file could then be opened as
// the reader opens it.
class ExclusiveOpenCheck final : public picture::PixelTarget {
 public:
  ExclusiveOpenCheck(picture::PixelTarget& inner, std::string path) : inner_(inner), path_(std::move(path)) {}
  std::uint8_t* Allocate(int width, int height, std::size_t stride) override {
    asked = true;
    opened = OpensForItselfAlone(path_);
    return inner_.Allocate(width, height, stride);
  }
  bool asked = false;
  bool opened = false;

 private:
  picture::PixelTarget& inner_;
  std::string path_;
};

}  // namespace wintest
