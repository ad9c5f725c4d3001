# SPDX-License-Identifier: MIT
# The Windows installer (CPack's NSIS generator, included from the top-level CMakeLists.txt):
# 64-bit like the programs it installs, with the licence page, Start-menu items for the window
# and the documents, the choice to put the programs on PATH, and an uninstall entry as Windows'
# own list of programs shows it. Silent: xq520dbg-VERSION-win64.exe /S [/PATH=user|all] [/D=DIR]
# (/D last); the uninstaller takes /S too.
# The values go to NSIS as written here.
set(CPACK_VERBATIM_VARIABLES ON)
set(CPACK_NSIS_DISPLAY_NAME "xq520dbg ${PROJECT_VERSION}")
set(CPACK_NSIS_PACKAGE_NAME xq520dbg)
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY xq520dbg)
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_NSIS_MUI_ICON ${PROJECT_SOURCE_DIR}/res/icons/xq520dbg.ico)
set(CPACK_NSIS_MUI_UNIICON ${PROJECT_SOURCE_DIR}/res/icons/xq520dbg.ico)
set(CPACK_NSIS_INSTALLED_ICON_NAME "bin\\xq520dbg.exe")
set(CPACK_NSIS_MODIFY_PATH ON)
set(CPACK_NSIS_MANIFEST_DPI_AWARE ON)
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
set(CPACK_NSIS_MUI_FINISHPAGE_RUN xq520dbg.exe)
set(CPACK_NSIS_EXECUTABLES_DIRECTORY bin)

# The window's Start-menu item, and its desktop icon where the options page asks for one.
set(CPACK_PACKAGE_EXECUTABLES xq520dbg xq520dbg)
set(CPACK_CREATE_DESKTOP_LINKS xq520dbg)
# Trying the window without hardware: the window starts the simulated chip itself, without a
# console, on the first free COM number, and the chip stops with the window (xq520dbg --simulate).
# Then the documents' items: they open in Notepad, which every Windows has, whatever opens .md
# files there.
set(XQ520_NSIS_ITEMS
    "xq520dbg with a simulated chip|$INSTDIR\\bin\\xq520dbg.exe|'--simulate'"
    "xq520dbg README|$WINDIR\\notepad.exe|'\"$INSTDIR\\README.txt\"'"
    "xq520ctl manual|$WINDIR\\notepad.exe|'\"$INSTDIR\\docs\\cli.md\"'"
    "xq520dbg on Windows|$WINDIR\\notepad.exe|'\"$INSTDIR\\docs\\windows.md\"'")
set(CPACK_NSIS_CREATE_ICONS_EXTRA "")
set(CPACK_NSIS_DELETE_ICONS_EXTRA "")
foreach(item ${XQ520_NSIS_ITEMS})
    string(REPLACE "|" ";" fields "${item}")
    list(GET fields 0 label)
    list(GET fields 1 target)
    list(GET fields 2 arguments)
    string(APPEND CPACK_NSIS_CREATE_ICONS_EXTRA
           "  CreateShortCut \"$SMPROGRAMS\\$STARTMENU_FOLDER\\${label}.lnk\" \"${target}\" ${arguments} \"$INSTDIR\\bin\\xq520dbg.exe\" 0\n")
    string(APPEND CPACK_NSIS_DELETE_ICONS_EXTRA
           "  Delete \"$SMPROGRAMS\\$MUI_TEMP\\${label}.lnk\"\n")
endforeach()

# The version record of the installer itself, and the functions the commands below use.
set(XQ520_VERSION_QUAD "${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.0.0")
set(CPACK_NSIS_DEFINES "
  Target amd64-unicode
  !include FileFunc.nsh
  VIProductVersion ${XQ520_VERSION_QUAD}
  VIFileVersion ${XQ520_VERSION_QUAD}
  VIAddVersionKey /LANG=0 ProductName xq520dbg
  VIAddVersionKey /LANG=0 ProductVersion ${PROJECT_VERSION}
  VIAddVersionKey /LANG=0 FileVersion ${PROJECT_VERSION}
  VIAddVersionKey /LANG=0 FileDescription \"xq520dbg ${PROJECT_VERSION} setup\"
  VIAddVersionKey /LANG=0 CompanyName \"${CPACK_PACKAGE_VENDOR}\"
  VIAddVersionKey /LANG=0 LegalCopyright \"MIT License\"
  ; The finish page's run box: the window, with the simulated chip when Windows knows no serial
  ; port, where a new user has nothing else to open.
  !define MUI_FINISHPAGE_RUN_TEXT \"Run xq520dbg (simulated chip if no COM port)\"
  !define MUI_FINISHPAGE_RUN_FUNCTION xq520RunWindow
  Function xq520RunWindow
    EnumRegValue $0 HKLM \"HARDWARE\\DEVICEMAP\\SERIALCOMM\" 0
    StrCmp $0 \"\" 0 +3
      Exec '\"$INSTDIR\\bin\\xq520dbg.exe\" --simulate'
      Return
    Exec '\"$INSTDIR\\bin\\xq520dbg.exe\"'
  FunctionEnd
  ; The vendor's key holds only this program's: it goes when that goes. So does a user's PATH
  ; that held only the programs' folder, which the uninstaller leaves empty. The window's own
  ; choice (the line view) goes too; the user's COM-number mappings stay, if there are any.
  Function un.onUninstSuccess
    DeleteRegKey /ifempty SHCTX \"Software\\${CPACK_PACKAGE_VENDOR}\"
    DeleteRegValue HKCU \"Software\\xq520dbg\" ShowBytes
    DeleteRegKey /ifempty HKCU \"Software\\xq520dbg\"
    ReadRegStr $0 HKCU Environment PATH
    StrCmp $0 \"\" 0 +2
      DeleteRegValue HKCU Environment PATH
  FunctionEnd")

# After the template's own entries: the flags as numbers, the size, the icon, and PATH as the
# silent command line asks (/PATH=user or /PATH=all; the options page asks otherwise).
set(XQ520_UNINSTALL_KEY "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\xq520dbg")
set(CPACK_NSIS_EXTRA_INSTALL_COMMANDS "
  WriteRegDWORD SHCTX \"${XQ520_UNINSTALL_KEY}\" NoModify 1
  WriteRegDWORD SHCTX \"${XQ520_UNINSTALL_KEY}\" NoRepair 1
  WriteRegStr SHCTX \"${XQ520_UNINSTALL_KEY}\" DisplayIcon \"$INSTDIR\\bin\\xq520dbg.exe,0\"
  WriteRegStr SHCTX \"${XQ520_UNINSTALL_KEY}\" InstallLocation \"$INSTDIR\"
  \${GetSize} \"$INSTDIR\" \"/S=0K\" $0 $1 $2
  IntFmt $0 \"0x%08X\" $0
  WriteRegDWORD SHCTX \"${XQ520_UNINSTALL_KEY}\" EstimatedSize $0
  \${GetParameters} $R0
  ClearErrors
  \${GetOptions} $R0 \"/PATH=\" $R1
  IfErrors xq520_path_done
  StrCpy $DO_NOT_ADD_TO_PATH 0
  StrCmp $R1 all 0 +3
    StrCpy $ADD_TO_PATH_ALL_USERS 1
    Goto +2
    StrCpy $ADD_TO_PATH_CURRENT_USER 1
  WriteRegStr SHCTX \"${XQ520_UNINSTALL_KEY}\" DoNotAddToPath 0
  WriteRegStr SHCTX \"${XQ520_UNINSTALL_KEY}\" AddToPathAllUsers $ADD_TO_PATH_ALL_USERS
  WriteRegStr SHCTX \"${XQ520_UNINSTALL_KEY}\" AddToPathCurrentUser $ADD_TO_PATH_CURRENT_USER
  xq520_path_done:")
