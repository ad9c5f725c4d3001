// SPDX-License-Identifier: MIT
// xq520-pagereader [SECONDS]: waits for a visible dialog window (class #32770: an installer's page,
// a message box) and prints, for each such window, its title and the text of each visible control
// in it, one a line as CLASS<TAB>TEXT in UTF-8 (line breaks as spaces). Status 1 when none shows
// in time (default 10 s).
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

std::string utf8(const wchar_t* text) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string out(size > 0 ? size - 1 : 0, '\0');
    if (size > 1)
        WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), size, nullptr, nullptr);
    for (char& c : out)
        if (c == '\r' || c == '\n')
            c = ' ';
    return out;
}

void print(HWND window, const char* kind) {
    wchar_t name[256] = L"";
    GetClassNameW(window, name, static_cast<int>(std::size(name)));
    // WM_GETTEXT, not GetWindowText: the latter does not ask another process's controls.
    std::vector<wchar_t> text(static_cast<size_t>(SendMessageW(window, WM_GETTEXTLENGTH, 0, 0)) +
                              1);
    SendMessageW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
    std::printf("%s%s\t%s\n", kind, utf8(name).c_str(), utf8(text.data()).c_str());
}

BOOL CALLBACK control(HWND window, LPARAM) {
    if (IsWindowVisible(window))
        print(window, "");
    return TRUE;
}

BOOL CALLBACK dialog(HWND window, LPARAM found) {
    wchar_t name[16] = L"";
    GetClassNameW(window, name, static_cast<int>(std::size(name)));
    if (IsWindowVisible(window) && lstrcmpW(name, L"#32770") == 0) {
        print(window, "window ");
        EnumChildWindows(window, control, 0);
        *reinterpret_cast<bool*>(found) = true;
    }
    return TRUE;
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    const int seconds = argc > 1 ? _wtoi(argv[1]) : 10;
    for (int i = 0; i < seconds * 20; ++i) {
        bool found = false;
        EnumWindows(dialog, reinterpret_cast<LPARAM>(&found));
        if (found) {
            std::fflush(stdout);
            return 0;
        }
        Sleep(50);
    }
    return 1;
}
