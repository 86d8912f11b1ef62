// Which names the viewer takes as photos. No window behind these: the dump tool and the tests use them
// as the viewer does.
#pragma once

#include <string_view>

// Whether the name (a file's, or a path's last part) ends in one of kPhotoExtensions in any case:
// "IMG_0001.JPEG", "a.Jfif". Only ASCII letters are matched in the other case; the dot must be the
// last one of the name, so "photo.jpeg.txt" and "jpeg notes.txt" are not photos.
bool HasPhotoExtension(std::string_view name);

// The folder scan takes a file whose name holds "jpg", "JPG", "gif", "GIF", "mpg" or "MPG" with
// exactly that case, anywhere, starting on a character boundary; or has a photo extension.
bool IsPhotoName(std::string_view name);

// A single dropped path that is not an existing folder is one photo when its upper-cased form holds
// "JPG", or when it has a photo extension; otherwise it is taken as a folder to scan.
bool IsSinglePhotoPath(std::string_view path);
