// The name the save dialog proposes for a cleaned copy: the photo's own name with a suffix before its
// extension, in the photo's folder ("C:\写真\IMG_0001.JPG" with "_位置情報なし" gives
// "C:\写真\IMG_0001_位置情報なし.JPG"). Code page 932 throughout: a folder named "表" ends in the byte
// 0x5C, which is no backslash.
#pragma once

#include <string>
#include <string_view>

// What the two copies add to the name.
extern const char kNoLocationSuffix[];
extern const char kNoExifSuffix[];

std::string ProposedCopyName(std::string_view photo, std::string_view suffix);

// Whether `chosen` names the photo itself, spelled as the system would take it: the same characters,
// an ASCII letter matching its other case, with forward slashes as backslashes. Another spelling of
// the same file (a short name, a link) is for the cleaner, which compares the files themselves.
bool NamesThePhoto(std::string_view chosen, std::string_view photo);
