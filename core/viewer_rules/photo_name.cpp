#include "viewer_rules/photo_name.h"

#include "text/cp932.h"
#include "viewer_rules/photo_extensions.h"

bool HasPhotoExtension(std::string_view name) {
  const std::string_view extension = cp932::Extension(name);
  for (std::string_view photo : kPhotoExtensions) {
    if (cp932::EqualsIgnoringAsciiCase(extension, photo)) return true;
  }
  return false;
}

bool IsPhotoName(std::string_view name) {
  for (std::string_view pattern : {"jpg", "JPG", "gif", "GIF", "mpg", "MPG"}) {
    if (cp932::Contains(name, pattern)) return true;
  }
  return HasPhotoExtension(name);
}

bool IsSinglePhotoPath(std::string_view path) {
  return cp932::Contains(cp932::UpperCase(path), "JPG") || HasPhotoExtension(path);
}
