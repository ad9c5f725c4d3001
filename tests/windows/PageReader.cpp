// SPDX-License-Identifier: MIT
// xq520-pagereader [SECONDS [PREVIOUS [SKIP]]]: waits for a visible dialog window (class #32770:
// an installer's page, a message box) and prints, for each such window, its title and the text of
// each visible control in it, one a line as CLASS<TAB>TEXT in UTF-8 (line breaks as spaces).
// Status 1 when none shows in time (default 10 s).
// With PREVIOUS, a file holding an earlier print, it waits for what shows to differ from that
// (the next page) and to hold still for a moment (a page being filled in). With SKIP, dialogs
// whose title starts with SKIP do not count (a program the installer starts).
#include <windows.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

struct Reading {
    std::wstring skip;
    std::string text;
    bool found = false;
};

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

std::wstring TextOf(HWND window) {
    // WM_GETTEXT, not GetWindowText: the latter does not ask another process's controls.
    std::vector<wchar_t> text(static_cast<size_t>(SendMessageW(window, WM_GETTEXTLENGTH, 0, 0)) +
                              1);
    SendMessageW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
    return text.data();
}

void add(std::string& out, HWND window, const char* kind) {
    wchar_t name[256] = L"";
    GetClassNameW(window, name, static_cast<int>(std::size(name)));
    out += std::string(kind) + utf8(name) + "\t" + utf8(TextOf(window).c_str()) + "\n";
}

BOOL CALLBACK control(HWND window, LPARAM into) {
    if (IsWindowVisible(window))
        add(*reinterpret_cast<std::string*>(into), window, "");
    return TRUE;
}

BOOL CALLBACK dialog(HWND window, LPARAM into) {
    auto& reading = *reinterpret_cast<Reading*>(into);
    wchar_t name[16] = L"";
    GetClassNameW(window, name, static_cast<int>(std::size(name)));
    if (!IsWindowVisible(window) || lstrcmpW(name, L"#32770") != 0)
        return TRUE;
    if (!reading.skip.empty() && TextOf(window).rfind(reading.skip, 0) == 0)
        return TRUE;
    add(reading.text, window, "window ");
    EnumChildWindows(window, control, reinterpret_cast<LPARAM>(&reading.text));
    reading.found = true;
    return TRUE;
}

Reading Read(const std::wstring& skip) {
    Reading reading;
    reading.skip = skip;
    EnumWindows(dialog, reinterpret_cast<LPARAM>(&reading));
    return reading;
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    const int seconds = argc > 1 ? _wtoi(argv[1]) : 10;
    std::string previous;
    bool compare = false;
    if (argc > 2) {
        std::ifstream file(argv[2], std::ios::binary);
        for (auto c = std::istreambuf_iterator<char>(file); c != std::istreambuf_iterator<char>();
             ++c)
            if (*c != '\r') // as the C library's text mode wrote it
                previous += *c;
        compare = true;
    }
    const std::wstring skip = argc > 3 ? argv[3] : L"";
    for (int i = 0; i < seconds * 20; ++i) {
        const Reading now = Read(skip);
        if (now.found && (!compare || now.text != previous)) {
            // Still for 200 ms: the page is whole.
            Sleep(200);
            const Reading again = Read(skip);
            if (!compare || again.text == now.text) {
                std::fwrite(now.text.data(), 1, now.text.size(), stdout);
                std::fflush(stdout);
                return 0;
            }
        }
        Sleep(50);
    }
    return 1;
}
