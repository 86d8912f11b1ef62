// Kamvista.exe's entry point. The command line is never read: the shell extension starts the
// viewer with " /h", which must change nothing.
#include <windows.h>

#include "viewer/viewer_app.h"

namespace {
CViewerApp theApp;
}

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) { return theApp.Run(instance); }
