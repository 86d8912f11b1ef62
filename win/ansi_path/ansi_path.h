// Names that arrive in UTF-16 (Explorer's drops and selections, a directory listing, a command line)
// turned into the ANSI code page, 932 on the users' machines, in which the viewer and the extension
// keep every path. The system's own conversion writes "?" or a look-alike ("e" for "é") for a
// character the code page has not got, which names no file or the wrong one; these never do.
// Win32 only: the rest of text/ builds everywhere.
#pragma once

#include <windows.h>
// shellapi.h needs windows.h first.
#include <shellapi.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ansi_path {

// The code page's bytes for text when they name exactly its characters; nullopt when some character
// has no such form (Korean, simplified Chinese, emoji...).
std::optional<std::string> Exact(std::wstring_view text);

// The code page's bytes with "?" for every character it cannot write, and no look-alikes: good for
// looking for ASCII words such as "jpg" in a name, never for opening anything.
std::string Marked(std::wstring_view text);

// Code page bytes to UTF-16, for the wide functions.
std::wstring Widen(std::string_view text);

// A path in a form the ANSI functions open: the path itself when the code page writes it, else its
// short (8.3) form when the volume has one and the code page writes that; nullopt when neither, and
// the file cannot be reached through the code page at all.
std::optional<std::string> Reachable(const std::wstring& path);

// A directory entry's name in a form the ANSI functions open: the name itself when the code page
// writes it, else its short name (empty when the volume gave it none) when the code page writes
// that; nullopt when neither.
std::optional<std::string> ReachableName(std::wstring_view name, std::wstring_view shortName);

// Name index of a drop block as a path the ANSI functions open (Reachable), cut like any name read
// into a MAX_PATH buffer to 259 bytes, whole characters only; nullopt for a name that is not
// reachable. Whether the block holds UTF-16 or ANSI names makes no difference.
std::optional<std::string> DroppedPath(HDROP drop, UINT index);

// Every name of a drop block (an HDROP, or the global memory of CF_HDROP data) as DroppedPath gives
// it, in order, appended to paths; a name that is not reachable is left out. Returns how many names
// the block holds, those left out included. One pass over the block, where asking for the names one
// by one walks it from its start each time; nothing past the memory's size is read, and a name the
// block's end cuts off is not taken (nor counted).
std::size_t AppendDroppedPaths(HGLOBAL drop, std::vector<std::string>& paths);

}  // namespace ansi_path
