#include "picture/jpeg_error.h"

#include <type_traits>

namespace picture {

static_assert(std::is_standard_layout_v<JpegErrorTrap>, "the library's error pointer must lead to the trap");

jpeg_error_mgr* JpegErrorTrap::Install() {
  jpeg_std_error(&manager_);
  manager_.error_exit = Exit;
  return &manager_;
}

void JpegErrorTrap::Exit(j_common_ptr cinfo) {
  auto* trap = reinterpret_cast<JpegErrorTrap*>(cinfo->err);
  (*cinfo->err->format_message)(cinfo, trap->message_);
  std::longjmp(trap->jump_, 1);
}

}  // namespace picture
