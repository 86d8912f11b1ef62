; The Windows installer: Kamvista.exe where the context-menu extension looks for it, Orvo.dll next to
; it and registered, a Start-menu shortcut and an uninstall entry. scripts/package builds one per
; machine type:
;
;   makensis -DARCH=x86|amd64 -DBUILD=<build folder> -DOUTFILE=<installer.exe> -DVERSION=1.0.1 kamvista.nsi
;
; x86 is for 32-bit Windows, amd64 for 64-bit Windows (the 64-bit extension loads into 64-bit Explorer
; and starts the viewer from the 64-bit Program Files folder). Silent with /S.
Unicode true
ManifestDPIAware true
SetCompressor /SOLID lzma
!if ${ARCH} == "amd64"
  Target amd64-unicode
!endif

!include "MUI2.nsh"
!include "LogicLib.nsh"
!include "x64.nsh"

!define PRODUCT "かむびすた"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Kamvista"

Name "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
RequestExecutionLevel admin
; The extension finds the viewer only in this folder, so it is not offered for change.
!if ${ARCH} == "amd64"
  InstallDir "$PROGRAMFILES64\Kamvista"
!else
  InstallDir "$PROGRAMFILES\Kamvista"
!endif
BrandingText "${PRODUCT} ${VERSION}"

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=1041 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=1041 "FileDescription" "${PRODUCT} インストーラー"
VIAddVersionKey /LANG=1041 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1041 "LegalCopyright" "Copyright (C) 2026 Kamvista developers"

!define MUI_ICON "${SOURCE}\res\kamvista.ico"
!define MUI_UNICON "${SOURCE}\res\kamvista.ico"
!define MUI_WELCOMEPAGE_TEXT "EXIF ビューワー「${PRODUCT}」と、JPEG ファイルの右クリックメニューに「かむびすた起動」を加える拡張をインストールします。$\r$\n$\r$\n続けるには [次へ] をクリックしてください。"
; The finish page's check box starts the viewer through StartViewerAsDesktopUser, never from here.
!define MUI_FINISHPAGE_RUN
!define MUI_FINISHPAGE_RUN_TEXT "${PRODUCT} を起動する"
!define MUI_FINISHPAGE_RUN_FUNCTION StartViewerAsDesktopUser
!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "Japanese"

Function .onInit
  SetShellVarContext all
!if ${ARCH} == "amd64"
  SetRegView 64
!else
  ${If} ${RunningX64}
    MessageBox MB_OK|MB_ICONSTOP "このインストーラーは 32 ビット版 Windows 用です。64 ビット版 Windows には 64 ビット版のインストーラーをお使いください。" /SD IDOK
    Abort
  ${EndIf}
!endif
FunctionEnd

; The installer runs elevated. A viewer it started would run elevated too, and Windows keeps the
; messages of the user's Explorer, which runs at a lower integrity level, from reaching it: the context
; menu's hand-off would silently do nothing. And with an administrator's name typed in at the UAC
; prompt it would run as that account, not the user's. So the shell that runs the user's desktop
; starts it, as if the user had double-clicked it; with no such shell nothing is started.
Function StartViewerAsDesktopUser
  InitPluginsDir
  File "/oname=$PLUGINSDIR\run-as-desktop-user.exe" "${BUILD}\installer\run-as-desktop-user.exe"
  ExecWait '"$PLUGINSDIR\run-as-desktop-user.exe" "$INSTDIR\Kamvista.exe"'
FunctionEnd

Function un.onInit
  SetShellVarContext all
!if ${ARCH} == "amd64"
  SetRegView 64
!endif
FunctionEnd

Section "Kamvista"
  SetOutPath "$INSTDIR"
  File "${BUILD}\Kamvista.exe"
  File "${BUILD}\shellext\Orvo.dll"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  ; Orvo's own registration puts the command on every extension the viewer reads, whatever program
  ; owns it, and takes away what an earlier version registered elsewhere: the installer adds no key.
  ClearErrors
  RegDLL "$INSTDIR\Orvo.dll"
  ${If} ${Errors}
    DetailPrint "Orvo.dll を登録できませんでした。"
    SetErrors
  ${EndIf}

  CreateShortcut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\Kamvista.exe"

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT} (Kamvista)"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\Kamvista.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "Kamvista developers"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

; The user's ExpandPicture setting (HKCU) stays: it is theirs, and a later install picks it up.
Section "Uninstall"
  ; Orvo's own unregistration takes the command off every extension it put it on, and off the keys an
  ; earlier version used, and leaves other programs' keys.
  UnRegDLL "$INSTDIR\Orvo.dll"

  ; Explorer may still hold the extension, or the viewer may be open: such a file goes at the
  ; next restart.
  Delete /REBOOTOK "$INSTDIR\Orvo.dll"
  Delete /REBOOTOK "$INSTDIR\Kamvista.exe"
  Delete "$INSTDIR\uninstall.exe"
  RMDir /REBOOTOK "$INSTDIR"
  Delete "$SMPROGRAMS\${PRODUCT}.lnk"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
