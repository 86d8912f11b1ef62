// Resource and control identifiers of Kamvista.exe, shared by kamvista.rc and the C++ sources.
#pragma once

#define IDD_ABOUTBOX 100
#define IDS_ABOUTBOX 101
#define IDD_KAMVISTA_DIALOG 102
#define IDR_MAINFRAME 128
#define IDR_TAGLIST_MENU 129
#define IDS_SAVE_FAILED 130
#define IDS_SAVE_ONTO_PHOTO 131
#define IDS_ALL_FILES 132

// The main dialog's controls.
#define IDC_ENLARGE 1000
#define IDC_TAGLIST 1001
#define IDC_COPY 1002
#define IDC_DROPAREA 1003
#define IDC_NEXT 1004
#define IDC_PREV 1005
#define IDC_CLIPEDIT 1006
#define IDC_COUNTER 1007
#define IDC_EXPANDSTART 1008

// The about entry on the main dialog's system menu. System commands keep their low four bits for
// the system's own use, so the entry answers to 16 through 31.
#define IDM_ABOUTBOX 0x0010

// The tag list's context menu. Its commands come back from the menu itself (TPM_RETURNCMD), never
// as WM_COMMAND, so they share no number space with the controls.
#define IDM_COPY_ROW 201
#define IDM_OPEN_MAP 202
#define IDM_SAVE_NO_LOCATION 203
#define IDM_SAVE_NO_EXIF 204
