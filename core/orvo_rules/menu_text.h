// The texts of Orvo's one context-menu command, chosen from the shell's request alone. No window
// behind these: QueryContextMenu and GetCommandString use them, the tests check them natively too.
#pragma once

#include <cstdint>

// The item text for QueryContextMenu's flags, or nullptr when the shell gets no item. Only the low
// four bits count: no option at all, verbs only (as for shortcuts), the folder-tree window, in that
// order; a request for the default command alone, or for no verbs, adds nothing.
const char* MenuText(std::uint32_t flags);

// The status-bar help text of a command offset; the one command is offset 0.
const char* HelpText(std::uint64_t commandOffset);
