// Files the native suites write for a test: named for this process, because the plain and the
// sanitized runs of the same test go side by side and must not read each other's half-written file.
#pragma once

#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

namespace nativetest {

inline std::string TempPath(const std::string& name) {
  return ::testing::TempDir() + "kamvista_" + std::to_string(::getpid()) + "_" + name;
}

}  // namespace nativetest
