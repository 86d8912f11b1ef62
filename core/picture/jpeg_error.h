// libjpeg reports a fatal error by calling error_exit, which by default ends the process. Every use of
// the library here goes through this one boundary instead: error_exit keeps the library's own message
// and jumps back to the Guarded call under way, which then returns false. Nothing is thrown through
// the library's C frames, which were not built to be unwound.
#pragma once

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

namespace picture {

class JpegErrorTrap {
 public:
  // Becomes the error manager of cinfo (a jpeg_compress_struct or jpeg_decompress_struct); call it
  // before jpeg_create_compress or jpeg_create_decompress, which may fail already.
  template <class Cinfo>
  explicit JpegErrorTrap(Cinfo& cinfo) {
    cinfo.err = Install();
  }
  JpegErrorTrap(const JpegErrorTrap&) = delete;
  JpegErrorTrap& operator=(const JpegErrorTrap&) = delete;

  // Runs calls, which may call into libjpeg; false when the library gave up inside them, and then
  // Message() says why. calls must make no object whose destructor matters: the jump back skips it.
  template <class Calls>
  bool Guarded(Calls&& calls) {
    if (setjmp(jump_) != 0) return false;
    calls();
    return true;
  }

  // The library's message for the last failure; empty before one.
  const char* Message() const { return message_; }
  // Warnings the library recovered from (damaged data decodes with grey blocks, for instance).
  long Warnings() const { return manager_.num_warnings; }

 private:
  jpeg_error_mgr* Install();
  [[noreturn]] static void Exit(j_common_ptr cinfo);

  // First, so that the library's pointer to it is a pointer to the whole trap.
  jpeg_error_mgr manager_ = {};
  std::jmp_buf jump_ = {};
  char message_[JMSG_LENGTH_MAX] = {};
};

}  // namespace picture
