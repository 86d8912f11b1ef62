// What the end-to-end suites of the tools get back from a run: the exit status and what the tool wrote
// on stdout and stderr, read back from the files they went to.
#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace tooltest {

struct ToolRun {
  int status;
  std::string out, err;
};

inline std::string Slurp(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

}  // namespace tooltest
