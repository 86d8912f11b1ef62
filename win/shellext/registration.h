// What DllRegisterServer and DllUnregisterServer do: the class's keys under HKEY_CLASSES_ROOT, the
// context-menu handler key under SystemFileAssociations of every extension the viewer reads
// (kPhotoExtensions), and the type library carried as TYPELIB 1.
#pragma once

#include <windows.h>

HRESULT RegisterServer(HINSTANCE module);
HRESULT UnregisterServer(HINSTANCE module);
