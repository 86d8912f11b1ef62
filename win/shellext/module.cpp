// Orvo.dll's module: the entry point, the lock count, the class-object cache and the four exports
// (orvo.def names them). COM and the shell reach everything else through these.
#include "shellext/module.h"

#include <windows.h>
// objbase.h needs windows.h first.
#include <objbase.h>

#include <new>

#include "owners/owned.h"
#include "shellext/class_factory.h"
#include "shellext/orvo_ids.h"
#include "shellext/registration.h"
#include "shellext/st_exif.h"

namespace {

HINSTANCE g_instance = nullptr;
LONG volatile g_lockCount = 0;

// One row per class the module serves; the class object is made on the first request and cached
// until the DLL is unloaded.
struct ObjectMapEntry {
  const CLSID& clsid;
  InstanceCreator createInstance;
  IUnknown* classObject;
};
ObjectMapEntry g_objectMap[] = {
    {kClsidStExif, CStExif::CreateInstance, nullptr},
};

// Two threads asking for the same class object at once must not both make and cache one.
CriticalSection g_objectMapLock;

void ReleaseClassObjects() {
  for (ObjectMapEntry& entry : g_objectMap) {
    if (entry.classObject) {
      entry.classObject->Release();
      entry.classObject = nullptr;
    }
  }
}

}  // namespace

void LockModule() { InterlockedIncrement(&g_lockCount); }
void UnlockModule() { InterlockedDecrement(&g_lockCount); }
HINSTANCE ModuleInstance() { return g_instance; }

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID /*reserved*/) {
  switch (reason) {
    case DLL_PROCESS_ATTACH:
      g_instance = instance;
      DisableThreadLibraryCalls(instance);
      break;
    case DLL_PROCESS_DETACH: ReleaseClassObjects(); break;
  }
  return TRUE;
}

STDAPI DllCanUnloadNow() { return InterlockedCompareExchange(&g_lockCount, 0, 0) == 0 ? S_OK : S_FALSE; }

STDAPI DllGetClassObject(REFCLSID rclsid, REFIID riid, LPVOID* ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  for (ObjectMapEntry& entry : g_objectMap) {
    if (!IsEqualCLSID(rclsid, entry.clsid)) continue;
    HRESULT result = S_OK;
    {
      CriticalSectionHold hold(g_objectMapLock);
      if (!entry.classObject) {
        result = ClassFactory::Create(entry.createInstance, IID_IUnknown,
                                      reinterpret_cast<void**>(&entry.classObject));
      }
    }
    if (FAILED(result)) return result;
    return entry.classObject->QueryInterface(riid, ppv);
  }
  return CLASS_E_CLASSNOTAVAILABLE;
}

// The registration builds its key paths as strings; no exception may leave an export.
STDAPI DllRegisterServer() {
  try {
    return RegisterServer(g_instance);
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
}

STDAPI DllUnregisterServer() {
  try {
    return UnregisterServer(g_instance);
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
}
