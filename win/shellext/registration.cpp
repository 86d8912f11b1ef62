#include "shellext/registration.h"

#include <windows.h>
// oleauto.h needs windows.h first.
#include <oleauto.h>

#include <string>
#include <vector>

#include "owners/com_ptr.h"
#include "owners/owned.h"
#include "shellext/orvo_ids.h"
#include "viewer_rules/photo_extensions.h"

namespace {

constexpr char kDescription[] = "CStExif Class";
constexpr char kProgId[] = "Orvo.CStExif.1";
constexpr char kVersionIndependentProgId[] = "Orvo.CStExif";
// The shell asks the handlers below a file's extension in SystemFileAssociations whatever program owns
// the type, so the command is on every photo the viewer reads, however the user's types are set up.
constexpr char kExtensionTypes[] = "SystemFileAssociations";
// Earlier versions put the handler under this program identifier only. Registering and unregistering
// both take it away, so that neither an upgrade nor an uninstall leaves that registration behind.
constexpr char kEarlierType[] = "jpegfile";

// The keys, below HKEY_CLASSES_ROOT, whose context menu carries the command: one a photo extension.
std::vector<std::string> OfferedTypes() {
  std::vector<std::string> types;
  for (std::string_view extension : kPhotoExtensions) {
    types.push_back(std::string(kExtensionTypes) + "\\" + std::string(extension));
  }
  return types;
}

std::string HandlerKey(const std::string& type) {
  return type + "\\shellex\\ContextMenuHandlers\\" + kDescription;
}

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
  std::vector<Value> values = {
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
  };
  for (const std::string& type : OfferedTypes()) values.push_back({HandlerKey(type), nullptr, clsid});
  return values;
}

LONG DeleteKeyTree(const std::string& key) {
  const LONG error = RegDeleteTreeA(HKEY_CLASSES_ROOT, key.c_str());
  return error == ERROR_FILE_NOT_FOUND ? ERROR_SUCCESS : error;
}

// A key that holds neither values nor subkeys carries nothing for anyone: deleting it only takes back
// what creating the handler's key made on the way. A key that holds anything stays.
LONG DeleteKeyIfEmpty(const std::string& key) {
  HKEY opened = nullptr;
  LONG error = RegOpenKeyExA(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_QUERY_VALUE, &opened);
  if (error == ERROR_FILE_NOT_FOUND) return ERROR_SUCCESS;
  if (error != ERROR_SUCCESS) return error;
  DWORD subkeys = 0, values = 0;
  {
    const OwnedKey owned(opened);
    error = RegQueryInfoKeyA(owned.Get(), nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, &values,
                             nullptr, nullptr, nullptr, nullptr);
  }
  if (error != ERROR_SUCCESS || subkeys != 0 || values != 0) return error;
  error = RegDeleteKeyA(HKEY_CLASSES_ROOT, key.c_str());
  return error == ERROR_FILE_NOT_FOUND ? ERROR_SUCCESS : error;
}

// The handler's key below a type, then shellex\ContextMenuHandlers, shellex and the type's own key as
// far as each is left empty. The first error, or ERROR_SUCCESS.
LONG RemoveHandler(const std::string& type) {
  LONG first = DeleteKeyTree(HandlerKey(type));
  for (const std::string& key : {type + "\\shellex\\ContextMenuHandlers", type + "\\shellex", type}) {
    const LONG error = DeleteKeyIfEmpty(key);
    if (first == ERROR_SUCCESS) first = error;
  }
  return first;
}

// The command's keys, the earlier versions' among them; the first error, or ERROR_SUCCESS.
LONG RemoveHandlers() {
  LONG first = RemoveHandler(kEarlierType);
  for (const std::string& type : OfferedTypes()) {
    const LONG error = RemoveHandler(type);
    if (first == ERROR_SUCCESS) first = error;
  }
  return first;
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
  if (error == ERROR_SUCCESS) error = RemoveHandler(kEarlierType);
  if (error != ERROR_SUCCESS) return HRESULT_FROM_WIN32(error);
  for (const Value& value : ServerValues(modulePath)) {
    error = SetValue(value);
    if (error != ERROR_SUCCESS) return HRESULT_FROM_WIN32(error);
  }
  return RegisterTypeLibrary(wideModulePath);
}

// Each key with all below it. HKEY_CLASSES_ROOT\CLSID belongs to everyone and stays, and so does
// every key above a handler that holds anything else.
HRESULT UnregisterServer(HINSTANCE module) {
  HRESULT result = S_OK;
  for (const std::string& key : {std::string(kProgId), std::string(kVersionIndependentProgId), ClassKey()}) {
    const LONG error = DeleteKeyTree(key);
    if (error != ERROR_SUCCESS && SUCCEEDED(result)) result = HRESULT_FROM_WIN32(error);
  }
  const LONG handlers = RemoveHandlers();
  if (handlers != ERROR_SUCCESS && SUCCEEDED(result)) result = HRESULT_FROM_WIN32(handlers);
  const std::wstring wideModulePath = ModulePath<wchar_t, GetModuleFileNameW>(module);
  if (wideModulePath.empty()) return E_FAIL;
  const HRESULT typeLibrary = UnregisterTypeLibrary(wideModulePath);
  return SUCCEEDED(result) ? typeLibrary : result;
}
