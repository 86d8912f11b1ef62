#include "framework/profile.h"

#include <utility>

namespace {

OwnedKey CreateSubKey(HKEY parent, const std::string& name) {
  HKEY key = nullptr;
  if (RegCreateKeyExA(parent, name.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_READ | KEY_WRITE,
                      nullptr, &key, nullptr) != ERROR_SUCCESS) {
    return OwnedKey();
  }
  return OwnedKey(key);
}

}  // namespace

Profile::Profile(std::string registryKey, std::string appName)
    : m_registryKey(std::move(registryKey)), m_appName(std::move(appName)) {}

OwnedKey Profile::OpenSection(const std::string& section) const {
  if (m_registryKey.empty() || m_appName.empty()) return OwnedKey();
  HKEY software = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, "Software", 0, KEY_READ | KEY_WRITE, &software) != ERROR_SUCCESS) {
    return OwnedKey();
  }
  OwnedKey softwareKey(software);
  OwnedKey company = CreateSubKey(softwareKey.Get(), m_registryKey);
  if (!company) return OwnedKey();
  OwnedKey app = CreateSubKey(company.Get(), m_appName);
  if (!app) return OwnedKey();
  return CreateSubKey(app.Get(), section);
}

int Profile::GetInt(const std::string& section, const std::string& entry, int defaultValue) const {
  OwnedKey key = OpenSection(section);
  if (!key) return defaultValue;
  DWORD type = 0;
  DWORD value = 0;
  DWORD size = sizeof value;
  if (RegQueryValueExA(key.Get(), entry.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) !=
          ERROR_SUCCESS ||
      type != REG_DWORD || size != sizeof value) {
    return defaultValue;
  }
  return static_cast<int>(value);
}

bool Profile::WriteInt(const std::string& section, const std::string& entry, int value) const {
  OwnedKey key = OpenSection(section);
  if (!key) return false;
  const DWORD data = static_cast<DWORD>(value);
  return RegSetValueExA(key.Get(), entry.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&data),
                        sizeof data) == ERROR_SUCCESS;
}
