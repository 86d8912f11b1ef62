// Prints the extensions the viewer reads, one a line, as the table holds them: the installer tests
// check the registry for each, so that a row added to the table is checked without a word more.
#include <cstdio>

#include "viewer_rules/photo_extensions.h"

int main() {
  for (std::string_view extension : kPhotoExtensions) {
    std::printf("%.*s\n", static_cast<int>(extension.size()), extension.data());
  }
  return 0;
}
