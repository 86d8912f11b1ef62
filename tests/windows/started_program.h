// Programs the Windows tests start and watch: a program copied into a folder of its own (Orvo's fake
// viewer, or the viewer itself where it is installed), its end, and who started it.
#pragma once

#include <windows.h>
// tlhelp32.h needs windows.h first.
#include <tlhelp32.h>

#include <fstream>
#include <sstream>
#include <string>

namespace wintest {

// source copied to folder\name, beside it the mode.txt that Orvo's fake viewer obeys (when mode is
// given); the copy, what the fake writes beside itself and the folder go again with the object.
class ProgramCopy {
 public:
  ProgramCopy(const std::string& folder, const std::string& name, const std::string& source, const char* mode)
      : m_folder(folder), m_name(name) {
    CreateDirectoryA(m_folder.c_str(), nullptr);
    m_copied = CopyFileA(source.c_str(), Path().c_str(), FALSE) != FALSE;
    if (mode) std::ofstream(m_folder + "mode.txt") << mode;
  }
  ~ProgramCopy() {
    for (const std::string& name : {m_name, std::string("mode.txt"), std::string("command_line.txt")}) {
      DeleteFileA((m_folder + name).c_str());
    }
    RemoveDirectoryA(m_folder.c_str());
  }
  ProgramCopy(const ProgramCopy&) = delete;
  ProgramCopy& operator=(const ProgramCopy&) = delete;

  bool Copied() const { return m_copied; }
  std::string Path() const { return m_folder + m_name; }
  // The command line the fake viewer was started with, "" when it never ran.
  std::string CommandLine() const {
    std::ifstream file(m_folder + "command_line.txt", std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
  }

 private:
  std::string m_folder;  // ends with a backslash
  std::string m_name;
  bool m_copied = false;
};

// Closes the program that owns window as a user would, and ends it by force when it has not ended
// ten seconds later.
inline void CloseProgram(HWND window) {
  DWORD processId = 0;
  GetWindowThreadProcessId(window, &processId);
  const HANDLE process = OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE, FALSE, processId);
  PostMessageA(window, WM_CLOSE, 0, 0);
  if (process && WaitForSingleObject(process, 10000) != WAIT_OBJECT_0) TerminateProcess(process, 1);
  if (process) CloseHandle(process);
}

// A process's entry in the system's list (its file name, its parent), or an empty entry when it is
// gone.
inline PROCESSENTRY32 ProcessEntry(DWORD processId) {
  PROCESSENTRY32 found = {};
  const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  PROCESSENTRY32 entry = {};
  entry.dwSize = sizeof entry;
  for (BOOL more = Process32First(snapshot, &entry); more; more = Process32Next(snapshot, &entry)) {
    if (entry.th32ProcessID == processId) found = entry;
  }
  CloseHandle(snapshot);
  return found;
}

}  // namespace wintest
