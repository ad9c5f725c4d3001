// SPDX-License-Identifier: MIT
// xq520dbg.exe: loads the rich edit and the common controls, then runs the main dialog.
#include "MainDialog.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    // The log pane's window class; the library stays loaded until the process ends.
    LoadLibraryW(L"riched20.dll");
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    return RunMainDialog(instance);
}
