#include "framework/exceptions.h"

#include <windows.h>

#include "framework/app.h"

namespace {
constexpr char kInvalidArgumentText[] = "An invalid argument was encountered.";
}

const char* InvalidArgumentException::what() const noexcept { return kInvalidArgumentText; }

void InvalidArgumentException::Report() const { AppMessageBox(kInvalidArgumentText, MB_ICONSTOP); }
