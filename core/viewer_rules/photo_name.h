// Which names the viewer takes as photos. No window behind these: the dump tool and the tests use them
// as the viewer does.
#pragma once

#include <string_view>

// The folder scan takes a file whose name holds "jpg", "JPG", "gif", "GIF", "mpg" or "MPG" with
// exactly that case, anywhere, starting on a character boundary.
bool IsPhotoName(std::string_view name);

// A single dropped path that is not an existing folder is one photo when its upper-cased form holds
// "JPG"; otherwise it is taken as a folder to scan.
bool IsSinglePhotoPath(std::string_view path);
