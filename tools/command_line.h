// What the tools' command lines share: options may come before and between the paths until "--";
// -h/--help and --version answer on stdout; wrong use gets one line on stderr that names the fault
// and points at --help, and exit status 2. KAMVISTA_VERSION comes from the build.
#pragma once

#include <cstdio>
#include <string>

namespace command_line {

inline bool IsOption(const std::string& arg) { return arg.size() > 1 && arg[0] == '-'; }

// Prints the help or the version when `arg` asks for one; false for any other argument.
inline bool AnswersHelpOrVersion(const char* program, const char* usage, const std::string& arg) {
  if (arg == "--help" || arg == "-h") {
    std::fputs(usage, stdout);
  } else if (arg == "--version") {
    std::printf("%s %s\n", program, KAMVISTA_VERSION);
  } else {
    return false;
  }
  return true;
}

// The exit status for wrong use, after saying what was wrong.
inline int UsageError(const char* program, const std::string& fault) {
  std::fprintf(stderr, "%s: %s (%s --help shows the usage)\n", program, fault.c_str(), program);
  return 2;
}

}  // namespace command_line
