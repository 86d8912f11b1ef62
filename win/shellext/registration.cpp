#include "shellext/registration.h"

#include <windows.h>
// oleauto.h needs windows.h first.
#include <oleauto.h>

#include <string>
#include <vector>

#include "owners/com_ptr.h"
#include "owners/owned.h"
#include "shellext/orvo_ids.h"

namespace {

constexpr char kDescription[] = "CStExif Class";
constexpr char kProgId[] = "Orvo.CStExif.1";
constexpr char kVersionIndependentProgId[] = "Orvo.CStExif";
constexpr char kHandlerKey[] = "jpegfile\\shellex\\ContextMenuHandlers\\CStExif Class";

// {XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX} in upper case, as the registry spells identifiers.
std::string RegistryForm(const GUID& id) {
  wchar_t wide[40] = {};
  StringFromGUID2(id, wide, 40);
  return std::string(wide, wide + lstrlenW(wide));  // ASCII only
}

std::string ClassKey() { return "CLSID\\" + RegistryForm(kClsidStExif); }

struct Value {
  std::string key;   // below HKEY_CLASSES_ROOT
  const char* name;  // nullptr: the key's default value
  std::string data;  // REG_SZ
};

std::vector<Value> ServerValues(const std::string& modulePath) {
  const std::string clsid = RegistryForm(kClsidStExif);
  const std::string classKey = ClassKey();
  return {
      {kProgId, nullptr, kDescription},
      {std::string(kProgId) + "\\CLSID", nullptr, clsid},
      {kVersionIndependentProgId, nullptr, kDescription},
      {std::string(kVersionIndependentProgId) + "\\CLSID", nullptr, clsid},
      {std::string(kVersionIndependentProgId) + "\\CurVer", nullptr, kProgId},
      {classKey, nullptr, kDescription},
      {classKey + "\\ProgID", nullptr, kProgId},
      {classKey + "\\VersionIndependentProgID", nullptr, kVersionIndependentProgId},
      {classKey + "\\InprocServer32", nullptr, modulePath},
      {classKey + "\\InprocServer32", "ThreadingModel", "Apartment"},
      {classKey + "\\TypeLib", nullptr, RegistryForm(kLibidOrvo)},
      {kHandlerKey, nullptr, clsid},
  };
}

// Everything unregistration takes away, each key with all below it. HKEY_CLASSES_ROOT\CLSID and
// jpegfile's keys down to ContextMenuHandlers belong to everyone and stay.
std::vector<std::string> ServerKeys() {
  return {kProgId, kVersionIndependentProgId, ClassKey(), kHandlerKey};
}

LONG DeleteKeyTree(const std::string& key) {
  const LONG error = RegDeleteTreeA(HKEY_CLASSES_ROOT, key.c_str());
  return error == ERROR_FILE_NOT_FOUND ? ERROR_SUCCESS : error;
}

LONG SetValue(const Value& value) {
  HKEY opened = nullptr;
  LONG error = RegCreateKeyExA(HKEY_CLASSES_ROOT, value.key.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                               &opened, nullptr);
  if (error != ERROR_SUCCESS) return error;
  const OwnedKey key(opened);
  return RegSetValueExA(key.Get(), value.name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.data.c_str()),
                        static_cast<DWORD>(value.data.size() + 1));
}

// The DLL's full path, however long: the registry and the type library must name the file itself.
template <class Char, DWORD(WINAPI* GetName)(HMODULE, Char*, DWORD)>
std::basic_string<Char> ModulePath(HINSTANCE module) {
  std::basic_string<Char> path(MAX_PATH, Char{});
  for (;;) {
    const DWORD length = GetName(module, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return {};
    if (length < path.size()) return path.substr(0, length);
    path.resize(path.size() * 2);
  }
}

// The DLL's own TYPELIB 1, registered with the DLL's folder as its help folder.
HRESULT RegisterTypeLibrary(std::wstring modulePath) {
  ComPtr<ITypeLib> library;
  HRESULT result = LoadTypeLibEx(modulePath.c_str(), REGKIND_NONE, library.Out());
  if (FAILED(result)) return result;
  std::wstring folder = modulePath.substr(0, modulePath.find_last_of(L'\\') + 1);
  return RegisterTypeLib(library.Get(), modulePath.data(), folder.empty() ? nullptr : folder.data());
}

HRESULT UnregisterTypeLibrary(const std::wstring& modulePath) {
  ComPtr<ITypeLib> library;
  HRESULT result = LoadTypeLibEx(modulePath.c_str(), REGKIND_NONE, library.Out());
  if (FAILED(result)) return result;
  TLIBATTR* attributes = nullptr;
  result = library->GetLibAttr(&attributes);
  if (FAILED(result)) return result;
  // Not registered is what unregistration wants; the platform calls that an error (and Wine a
  // different one from Windows), so look first.
  HKEY opened = nullptr;
  if (RegOpenKeyExA(HKEY_CLASSES_ROOT, ("TypeLib\\" + RegistryForm(attributes->guid)).c_str(), 0, KEY_READ,
                    &opened) == ERROR_SUCCESS) {
    const OwnedKey registered(opened);  // only looked for
    result = UnRegisterTypeLib(attributes->guid, attributes->wMajorVerNum, attributes->wMinorVerNum,
                               attributes->lcid, attributes->syskind);
  }
  library->ReleaseTLibAttr(attributes);
  return result;
}

}  // namespace

HRESULT RegisterServer(HINSTANCE module) {
  const std::string modulePath = ModulePath<char, GetModuleFileNameA>(module);
  const std::wstring wideModulePath = ModulePath<wchar_t, GetModuleFileNameW>(module);
  if (modulePath.empty() || wideModulePath.empty()) return E_FAIL;
  // The class key is rebuilt from nothing, so no subkey another program put there survives.
  LONG error = DeleteKeyTree(ClassKey());
  if (error != ERROR_SUCCESS) return HRESULT_FROM_WIN32(error);
  for (const Value& value : ServerValues(modulePath)) {
    error = SetValue(value);
    if (error != ERROR_SUCCESS) return HRESULT_FROM_WIN32(error);
  }
  return RegisterTypeLibrary(wideModulePath);
}

HRESULT UnregisterServer(HINSTANCE module) {
  HRESULT result = S_OK;
  for (const std::string& key : ServerKeys()) {
    const LONG error = DeleteKeyTree(key);
    if (error != ERROR_SUCCESS && SUCCEEDED(result)) result = HRESULT_FROM_WIN32(error);
  }
  const std::wstring wideModulePath = ModulePath<wchar_t, GetModuleFileNameW>(module);
  if (wideModulePath.empty()) return E_FAIL;
  const HRESULT typeLibrary = UnregisterTypeLibrary(wideModulePath);
  return SUCCEEDED(result) ? typeLibrary : result;
}
