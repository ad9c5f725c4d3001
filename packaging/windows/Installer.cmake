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

# Our own copy of CMake's script (NSIS.template.in here): English and Simplified Chinese only,
# each text of ours a LangString from the table below.
set(CPACK_MODULE_PATH ${CMAKE_CURRENT_LIST_DIR})

# The window's Start-menu item, and its desktop icon where the options page asks for one.
set(CPACK_PACKAGE_EXECUTABLES xq520dbg xq520dbg)
set(CPACK_CREATE_DESKTOP_LINKS xq520dbg)

# The installer's texts of our own: NAME|English|Simplified Chinese
# (NSIS's line break, $\n, written $\\n).
set(XQ520_NSIS_TEXTS
    "XQ520_OPTIONS_TITLE|Install Options|安装选项"
    "XQ520_OPTIONS_SUBTITLE|Choose options for installing xq520dbg.|选择 xq520dbg 的安装选项。"
    "XQ520_PATH_INTRO|By default xq520dbg does not add its folder to the system PATH.|默认不把 xq520dbg 的程序文件夹加入系统 PATH。"
    "XQ520_PATH_NONE|Do not add xq520dbg to the system PATH|不加入系统 PATH"
    "XQ520_PATH_ALL|Add xq520dbg to the system PATH for all users|为所有用户把 xq520dbg 加入系统 PATH"
    "XQ520_PATH_USER|Add xq520dbg to the system PATH for current user|仅为当前用户把 xq520dbg 加入系统 PATH"
    "XQ520_DESKTOP_ICON|Create xq520dbg Desktop Icon|创建 xq520dbg 桌面图标"
    "XQ520_ALREADY_INSTALLED|xq520dbg is already installed.$\\n$\\nUninstall the old version before installing the new one?|xq520dbg 已经安装。$\\n$\\n是否先卸载旧版本，再安装新版本？"
    "XQ520_UNINSTALL_FAILED|Uninstall failed.|卸载失败。"
    "XQ520_PATH_TOO_LONG|PATH is too long: the installer leaves it unchanged.|PATH 过长，安装程序不修改它。"
    "XQ520_FINISH_RUN|Run xq520dbg (simulated chip if no COM port)|运行 xq520dbg（没有 COM 端口时用模拟芯片）")
# The Start-menu items besides the window's: NAME|English|Chinese|target|arguments.
# Trying the window without hardware: the window starts the simulated chip itself, without a
# console, on the first free COM number, and the chip stops with the window (xq520dbg --simulate).
# Then the documents' items: they open in Notepad, which every Windows has, whatever opens .md
# files there.
set(XQ520_NSIS_ITEMS
    "XQ520_LINK_SIMULATE|xq520dbg with a simulated chip|xq520dbg（模拟芯片）|$INSTDIR\\bin\\xq520dbg.exe|'--simulate'"
    "XQ520_LINK_README|xq520dbg README|xq520dbg 自述文件|$WINDIR\\notepad.exe|'\"$INSTDIR\\README.txt\"'"
    "XQ520_LINK_MANUAL|xq520ctl manual|xq520ctl 使用手册|$WINDIR\\notepad.exe|'\"$INSTDIR\\docs\\cli.md\"'"
    "XQ520_LINK_WINDOWS|xq520dbg on Windows|xq520dbg Windows 说明|$WINDIR\\notepad.exe|'\"$INSTDIR\\docs\\windows.md\"'")
set(CPACK_XQ520_LANGSTRINGS "")
function(xq520_nsis_text name english chinese)
    string(APPEND CPACK_XQ520_LANGSTRINGS
           "  LangString ${name} \${LANG_ENGLISH} \"${english}\"\n"
           "  LangString ${name} \${LANG_SIMPCHINESE} \"${chinese}\"\n")
    set(CPACK_XQ520_LANGSTRINGS "${CPACK_XQ520_LANGSTRINGS}" PARENT_SCOPE)
endfunction()
foreach(text ${XQ520_NSIS_TEXTS})
    string(REPLACE "|" ";" fields "${text}")
    xq520_nsis_text(${fields})
endforeach()
# The uninstaller removes each item by either language's name: the UI language may have changed
# since the install.
set(uninstall Uninstall "卸载 xq520dbg")
xq520_nsis_text(XQ520_LINK_UNINSTALL ${uninstall})
list(TRANSFORM uninstall PREPEND "  Delete \"$SMPROGRAMS\\$MUI_TEMP\\")
list(TRANSFORM uninstall APPEND ".lnk\"")
list(JOIN uninstall "\n" CPACK_XQ520_DELETE_UNINSTALL_LINKS)
set(CPACK_NSIS_CREATE_ICONS_EXTRA "")
set(CPACK_NSIS_DELETE_ICONS_EXTRA "")
foreach(item ${XQ520_NSIS_ITEMS})
    string(REPLACE "|" ";" fields "${item}")
    list(GET fields 0 name)
    list(GET fields 1 english)
    list(GET fields 2 chinese)
    list(GET fields 3 target)
    list(GET fields 4 arguments)
    xq520_nsis_text(${name} "${english}" "${chinese}")
    string(APPEND CPACK_NSIS_CREATE_ICONS_EXTRA
           "  CreateShortCut \"$SMPROGRAMS\\$STARTMENU_FOLDER\\$(${name}).lnk\" \"${target}\" ${arguments} \"$INSTDIR\\bin\\xq520dbg.exe\" 0\n")
    string(APPEND CPACK_NSIS_DELETE_ICONS_EXTRA
           "  Delete \"$SMPROGRAMS\\$MUI_TEMP\\${english}.lnk\"\n"
           "  Delete \"$SMPROGRAMS\\$MUI_TEMP\\${chinese}.lnk\"\n")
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
  !define MUI_FINISHPAGE_RUN_TEXT \"$(XQ520_FINISH_RUN)\"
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
