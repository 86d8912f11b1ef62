// Integer settings kept in the current user's registry under Software\<registry key>\<application>.
#pragma once

#include <windows.h>

#include <string>

#include "owners/owned.h"

class Profile {
 public:
  Profile() = default;
  Profile(std::string registryKey, std::string appName);

  // The stored REG_DWORD, or defaultValue when the keys can't be opened or created or the value is
  // missing or not a 4-byte REG_DWORD. Reading creates the key chain when it is missing.
  int GetInt(const std::string& section, const std::string& entry, int defaultValue) const;
  // Stores value as a REG_DWORD, creating the key chain; true on success.
  bool WriteInt(const std::string& section, const std::string& entry, int value) const;

 private:
  OwnedKey OpenSection(const std::string& section) const;

  std::string m_registryKey;
  std::string m_appName;
};
