// The system's text for an error code of GetLastError, without its line break; "system error N"
// where the system has none.
#pragma once

#include <windows.h>

#include <string>

std::string SystemMessage(DWORD code);
