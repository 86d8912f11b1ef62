// The hand-off to the viewer Kamvista: its main dialog found by window class and caption, the viewer
// started from its install folder when none runs, and the drop block posted to the dialog.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

// How long a newly started viewer gets, in all, to become ready and show its dialog. The shell's
// thread waits that long at worst; a program that never shows the dialog must not hang Explorer.
constexpr DWORD kViewerStartTimeoutMs = 10000;

// The viewer's main dialog: a top-level window of the dialog class captioned "かむびすた".
HWND FindViewerWindow();

// The Program Files folder followed by "\Kamvista\Kamvista.exe"; empty when the shell can't name
// the folder, for then there is no install path to start.
std::string InstalledViewerPath();

// Starts the program at path with the command line " /h" and waits, at most timeoutMs in all, for
// the viewer's dialog. nullptr when the program did not start, ended first, or the time ran out.
HWND StartViewer(const std::string& path, DWORD timeoutMs);

// Posts WM_DROPFILES to the viewer with a new block holding content; the receiver owns the block
// from then on. false when the block could not be made or posted, and then it is freed here.
bool PostDropBlock(HWND viewer, const std::vector<unsigned char>& content);
