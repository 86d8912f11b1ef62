// The viewer's one persistent setting, ExpandPicture, between the registry and g_expandPicture.
// CAppSettings holds nothing itself: make one where the setting is read or written.
#pragma once

#include <string>
#include <vector>

// Non-zero: the enlarged picture window opens for every photo shown. 0 until the main dialog loads
// the setting; written back from the dialog's check box when the dialog goes away. Process-wide
// rather than a member: CAppSettings holds nothing and is made as a local wherever the setting is
// read or written, so this is where the dialog's start (Load) and its end (Save) meet.
extern int g_expandPicture;

class CAppSettings {
 public:
  // Registry to g_expandPicture; 0 when there is no stored value or it can't be read.
  void Load();
  // g_expandPicture to the registry; a failed write goes unnoticed, as the setting is a convenience.
  void Save();
  // The photo files directly inside folder, as folder + "\\" + name, in the order the file system
  // lists them. out is replaced only when the folder can be listed at all, and kept otherwise.
  void ScanFolder(std::string folder, std::vector<std::string>& out);
};
