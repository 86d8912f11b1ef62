// One value of the current user's registry, read and written by the test behind the back of the
// code under test, so that a test sees exactly what was stored and can plant what a user's registry
// may hold.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace wintest {

// Whether HKEY_CURRENT_USER\<path> exists.
inline bool KeyExists(const std::string& path) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  RegCloseKey(key);
  return true;
}

class RegistryValue {
 public:
  struct Stored {
    DWORD type = 0;
    std::vector<BYTE> data;
  };

  // The value `name` of HKEY_CURRENT_USER\<keyPath>.
  RegistryValue(std::string keyPath, std::string name)
      : m_keyPath(std::move(keyPath)), m_name(std::move(name)) {}

  const std::string& KeyPath() const { return m_keyPath; }

  std::optional<Stored> Read() const {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, m_keyPath.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) {
      return std::nullopt;
    }
    Stored value;
    BYTE buffer[64];
    DWORD size = sizeof buffer;
    const LONG status = RegQueryValueExA(key, m_name.c_str(), nullptr, &value.type, buffer, &size);
    RegCloseKey(key);
    if (status != ERROR_SUCCESS) return std::nullopt;
    value.data.assign(buffer, buffer + size);
    return value;
  }

  // The value when it is a 4-byte REG_DWORD.
  std::optional<DWORD> ReadDword() const {
    const auto value = Read();
    if (!value || value->type != REG_DWORD || value->data.size() != 4) return std::nullopt;
    DWORD number;
    std::memcpy(&number, value->data.data(), 4);
    return number;
  }

  // Stores the bytes as the given type, making the key chain when it is missing.
  void Write(DWORD type, const void* data, DWORD size) const {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, m_keyPath.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key,
                              nullptr),
              ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExA(key, m_name.c_str(), 0, type, static_cast<const BYTE*>(data), size),
              ERROR_SUCCESS);
    RegCloseKey(key);
  }
  void WriteDword(DWORD value) const { Write(REG_DWORD, &value, sizeof value); }

 private:
  std::string m_keyPath;
  std::string m_name;
};

}  // namespace wintest
