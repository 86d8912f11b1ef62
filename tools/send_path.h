// The path kamvista-send hands over, taken from the command line the way it was typed. The C runtime's
// argv holds the command line in the code page, where a character the code page cannot write has
// already become "?" or a look-alike; sent on, that names no file, or the wrong one.
#pragma once

#include <string>

namespace send_path {

enum class Problem {
  kNone,
  // The system could not make a full path of a relative one.
  kNoFullPath,
  // The path holds a character that code page 932 cannot write (Korean, simplified Chinese, emoji...).
  kBeyondCodePage,
};

struct Result {
  std::string path;  // full, in the code page, when problem is kNone
  Problem problem = Problem::kNone;
};

// argument is an entry of argv; its UTF-16 original is found on the process's wide command line. A
// relative path is made full in the sender's current folder, as the viewer resolves nothing itself.
Result FromArgument(const char* argument);

}  // namespace send_path
