// Orvo's module state: the lock count that DllCanUnloadNow reads, and the DLL's instance handle.
#pragma once

#include <windows.h>

// Every live CStExif, outside reference to the class object and LockServer(TRUE) holds one lock.
// The count may move on any thread, so only atomically.
void LockModule();
void UnlockModule();

HINSTANCE ModuleInstance();
