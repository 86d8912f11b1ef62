#include "viewer_rules/copy_name.h"

#include "text/cp932.h"

const char kNoLocationSuffix[] = "_位置情報なし";
const char kNoExifSuffix[] = "_EXIFなし";

std::string ProposedCopyName(std::string_view photo, std::string_view suffix) {
  const std::size_t slash = cp932::FindLastBackslash(photo);
  const std::string_view folder =
      slash == std::string_view::npos ? std::string_view() : photo.substr(0, slash + 1);
  std::string name(folder);
  name += cp932::NameWithoutExtension(photo);
  name += suffix;
  name += cp932::Extension(photo);
  return name;
}

namespace {

// A slash as the backslash the system reads it as; a slash is never a trail byte of code page 932.
std::string WithBackslashes(std::string_view path) {
  std::string out(path);
  for (std::size_t i = 0; i < out.size(); i += cp932::CharLength(out, i)) {
    if (out[i] == '/') out[i] = '\\';
  }
  return out;
}

}  // namespace

bool NamesThePhoto(std::string_view chosen, std::string_view photo) {
  return cp932::EqualsIgnoringAsciiCase(WithBackslashes(chosen), WithBackslashes(photo));
}
