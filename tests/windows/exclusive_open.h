// Whether the photo's table could be read while a decode runs: the viewer's reader opens the file for
// itself alone, which fails while anything holds it open. A decoder that cannot stop once it decodes
// must have let go of its file by the time it asks for the picture's memory.
#pragma once

#include <fcntl.h>
#include <io.h>
#include <share.h>

#include <string>

namespace wintest {

// Opens the file as the reader does; true when nothing else held it.
inline bool OpensForItselfAlone(const std::string& path) {
  const int file = _sopen(path.c_str(), _O_RDONLY | _O_BINARY, _SH_DENYRW);
  if (file < 0) return false;
  _close(file);
  return true;
}

}  // namespace wintest
