// A program run as a user runs it from a shell, one process with its output sent to a file
// (/dev/null to leave the writing out), timed from its start to its exit; with what it read, from
// the kernel's own count, so that no tracer slows it down.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace bench {

struct ChildRun {
  double seconds = 0;
  int exitCode = -1;  // -1 when it did not exit by itself (a signal ended it)
  // The bytes its read calls returned in all (rchar in /proc/PID/io, looked at after it exited and
  // before it is reaped): the files it read, and the dynamic loader's reads of the libraries, which
  // the same program started with nothing to do also makes. Only where `readCounted`.
  std::uint64_t bytesRead = 0;
  bool readCounted = false;
};

// Runs `argv` (argv[0] is the program's path) with stdout written to `out` and stderr to `err`, or
// left where this process's goes when `err` is empty. Throws when it cannot be started.
ChildRun RunChild(const std::vector<std::string>& argv, const std::string& out, const std::string& err = "");

}  // namespace bench
