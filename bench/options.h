// The benchmark programs' own options, "--name value", looked up by name.
#pragma once

#include <cstdlib>
#include <cstring>

namespace bench {

// The value after `name`, or nullptr when it is not given.
inline const char* Option(int argc, char** argv, const char* name) {
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::strcmp(argv[i], name) == 0) return argv[i + 1];
  }
  return nullptr;
}

inline int Option(int argc, char** argv, const char* name, int otherwise) {
  const char* value = Option(argc, argv, name);
  return value ? std::atoi(value) : otherwise;
}

}  // namespace bench
