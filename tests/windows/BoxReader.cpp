// SPDX-License-Identifier: MIT
// xq520-boxreader TITLE [SECONDS]: waits for a message box of that title, prints its text on
// standard output and presses its OK. Status 1 when none shows in time (default 10 s).
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

int wmain(int argc, wchar_t** argv) {
    if (argc < 2)
        return 2;
    const int seconds = argc > 2 ? _wtoi(argv[2]) : 10;
    for (int i = 0; i < seconds * 20; ++i) {
        HWND box = FindWindowW(L"#32770", argv[1]);
        if (box != nullptr && IsWindowVisible(box)) {
            wchar_t text[4096] = L"";
            GetDlgItemTextW(box, 0xFFFF, text, static_cast<int>(std::size(text)));
            char utf8[16384] = "";
            WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8, sizeof utf8, nullptr, nullptr);
            std::fputs(utf8, stdout);
            std::fputs("\n", stdout);
            std::fflush(stdout);
            PostMessageW(box, WM_COMMAND, IDOK, 0);
            return 0;
        }
        Sleep(50);
    }
    return 1;
}
