// SPDX-License-Identifier: MIT
// xq520-console-screen CODEPAGE PROGRAM [ARGUMENTS...]: runs PROGRAM on a console of its own whose
// output code page is CODEPAGE, and prints what the console then shows, in UTF-8, on the standard
// output this program was given; its exit status is PROGRAM's (125 when it could not run).
// What a user of that console reads, for a test to compare, whatever the program wrote.
#include <windows.h>

#include <cwchar>
#include <string>

namespace {

constexpr int kCannotRun = 125;

void Put(HANDLE out, const std::wstring& text) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                         nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
    if (size > 0)
        WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data(),
                            size, nullptr, nullptr);
    DWORD written = 0;
    WriteFile(out, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

int Fail(HANDLE out, const wchar_t* what) {
    Put(out, std::wstring(L"xq520-console-screen: ") + what + L" failed, error " +
                 std::to_wstring(GetLastError()) + L"\n");
    return kCannotRun;
}

// An argument as the C library splits it again: quoted, its quotes escaped.
std::wstring Quoted(const std::wstring& argument) {
    std::wstring quoted = L"\"";
    std::size_t slashes = 0;
    for (wchar_t c : argument) {
        if (c == L'\\') {
            ++slashes;
            continue;
        }
        quoted.append(c == L'"' ? slashes * 2 + 1 : slashes, L'\\');
        slashes = 0;
        quoted += c;
    }
    quoted.append(slashes * 2, L'\\');
    return quoted + L"\"";
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    // The test's pipe, kept before this program takes a console of its own.
    const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    if (argc < 3)
        return Fail(out, L"usage: CODEPAGE PROGRAM [ARGUMENTS...];");
    FreeConsole();
    if (!AllocConsole())
        return Fail(out, L"AllocConsole");
    const UINT codePage = static_cast<UINT>(std::wcstoul(argv[1], nullptr, 10));
    if (!SetConsoleOutputCP(codePage) || GetConsoleOutputCP() != codePage)
        return Fail(out, L"SetConsoleOutputCP");

    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    const HANDLE screen =
        CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    &inherit, OPEN_EXISTING, 0, nullptr);
    const HANDLE keys =
        CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    &inherit, OPEN_EXISTING, 0, nullptr);
    if (screen == INVALID_HANDLE_VALUE || keys == INVALID_HANDLE_VALUE)
        return Fail(out, L"opening the console");

    std::wstring command = Quoted(argv[2]);
    for (int i = 3; i < argc; ++i)
        command += L" " + Quoted(argv[i]);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = keys;
    startup.hStdOutput = screen;
    startup.hStdError = screen;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(argv[2], command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                        &startup, &process))
        return Fail(out, L"CreateProcessW");
    WaitForSingleObject(process.hProcess, 60000);
    DWORD status = kCannotRun;
    GetExitCodeProcess(process.hProcess, &status);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);

    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (!GetConsoleScreenBufferInfo(screen, &info))
        return Fail(out, L"GetConsoleScreenBufferInfo");
    const auto width = static_cast<DWORD>(info.dwSize.X);
    std::wstring row(width, L' ');
    for (SHORT y = 0; y <= info.dwCursorPosition.Y; ++y) {
        DWORD read = 0;
        if (!ReadConsoleOutputCharacterW(screen, row.data(), width, COORD{0, y}, &read))
            return Fail(out, L"ReadConsoleOutputCharacterW");
        std::wstring shown = row.substr(0, read);
        shown.erase(shown.find_last_not_of(L' ') + 1);
        Put(out, shown + L"\n");
    }
    return static_cast<int>(status);
}
