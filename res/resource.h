// Resource and control identifiers of Kamvista.exe, shared by kamvista.rc and the C++ sources.
#pragma once

#define IDD_ABOUTBOX 100
#define IDS_ABOUTBOX 101
#define IDD_KAMVISTA_DIALOG 102
#define IDR_MAINFRAME 128

#define IDC_EXPANDSTART 1008

// The about entry on the main dialog's system menu. System commands keep their low four bits for
// the system's own use, so the entry answers to 16 through 31.
#define IDM_ABOUTBOX 0x0010
