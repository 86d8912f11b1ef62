// What DllRegisterServer and DllUnregisterServer do: the class's keys under HKEY_CLASSES_ROOT, the
// context-menu handler key of jpegfile, and the type library carried as TYPELIB 1.
#pragma once

#include <windows.h>

HRESULT RegisterServer(HINSTANCE module);
HRESULT UnregisterServer(HINSTANCE module);
