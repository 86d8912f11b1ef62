#include "viewer_rules/photo_name.h"

#include "text/cp932.h"

bool IsPhotoName(std::string_view name) {
  for (std::string_view pattern : {"jpg", "JPG", "gif", "GIF", "mpg", "MPG"}) {
    if (cp932::Contains(name, pattern)) return true;
  }
  return false;
}

bool IsSinglePhotoPath(std::string_view path) { return cp932::Contains(cp932::UpperCase(path), "JPG"); }
