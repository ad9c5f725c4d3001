// SPDX-License-Identifier: MIT
// Platform on Windows: the console's Ctrl+C handler, mode, size and UTF-16 output, exclusive
// creation, MoveFileExW. Paths arrive as the ANSI code page's bytes, as the C library's fopen reads
// them too.
#include "Platform.h"

#include "LineSettle.h"
#include "PressCounter.h"
#include "TextConvert.h"

#include <windows.h>

#include <algorithm>
#include <atomic>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <io.h>
#include <iterator>
#include <string>

namespace Platform {

namespace {

Ctl::PressCounter g_presses;

// The texts of SetStopTexts; the console handler runs on a thread of its own.
SRWLOCK g_textsLock = SRWLOCK_INIT;
std::string g_firstPress, g_forcedEnd, g_tempFile;

// The console's close event ends the process when its handler returns, or after 5 s: the handler
// gives the main thread a little less than that to finish the piece and close the chip's file.
// When the program ends first, its exit ends this thread too.
constexpr DWORD kCloseWaitMs = 4500;
// On a console the progress bar may be half drawn: the words start on a cleared line.
bool g_clearLine = false;

bool IsConsole(HANDLE handle) {
    DWORD mode = 0;
    return handle != INVALID_HANDLE_VALUE && handle != nullptr && GetConsoleMode(handle, &mode);
}

std::wstring Wide(const std::string& text, Encoding encoding) {
    return encoding == Encoding::Utf8 ? Utf8ToWide(text) : NarrowToWide(text);
}

bool IsAscii(const std::string& text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// A console given UTF-16 shows every character whatever its code page; given bytes, it reads them
// in that code page, which may lack some. False, with nothing written, when handle is no console.
bool WriteConsoleText(HANDLE handle, const std::string& text, Encoding encoding) {
    if (!IsConsole(handle))
        return false;
    const std::wstring wide = Wide(text, encoding);
    // In pieces, as older consoles refuse one large write; a surrogate pair stays whole.
    constexpr std::size_t kPiece = 8192;
    for (std::size_t at = 0; at < wide.size();) {
        std::size_t n = std::min(kPiece, wide.size() - at);
        if (at + n < wide.size() && n > 1 && IS_HIGH_SURROGATE(wide[at + n - 1]))
            --n;
        DWORD written = 0;
        if (!WriteConsoleW(handle, wide.data() + at, static_cast<DWORD>(n), &written, nullptr) ||
            written == 0)
            break;
        at += written;
    }
    return true;
}

// A pipe or a file gets UTF-8: a script reads the same bytes whatever the code page.
std::string PipeBytes(const std::string& text, Encoding encoding) {
    return encoding == Encoding::Utf8 || IsAscii(text) ? text : WideToUtf8(NarrowToWide(text));
}

void Say(const std::string& text) {
    // Spaces, not an escape sequence: a console without virtual-terminal mode shows those raw.
    const std::string line =
        (g_clearLine
             ? "\r" +
                   std::string(static_cast<std::size_t>(std::max(TerminalColumns(), 1) - 1), ' ') +
                   "\r"
             : "") +
        text;
    const HANDLE err = GetStdHandle(STD_ERROR_HANDLE);
    if (WriteConsoleText(err, line, Encoding::Local))
        return;
    const std::string bytes = PipeBytes(line, Encoding::Local);
    DWORD written = 0;
    WriteFile(err, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

std::atomic<bool> g_exchangeOnLine{false};

void EndAtOnce() {
    AcquireSRWLockShared(&g_textsLock);
    if (!g_tempFile.empty())
        DeleteFileA(g_tempFile.c_str()); // the ANSI code page's bytes, as named
    Say(g_forcedEnd);
    ReleaseSRWLockShared(&g_textsLock);
    if (g_exchangeOnLine)
        Sleep(ChipLink::kSettleBoundMs);
}

BOOL WINAPI OnControl(DWORD event) {
    if (event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT) {
        g_presses.Delivery(static_cast<int64_t>(GetTickCount64()));
        Sleep(kCloseWaitMs);
        EndAtOnce();
        return TRUE;
    }
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT)
        return FALSE;
    switch (g_presses.Delivery(static_cast<int64_t>(GetTickCount64()))) {
    case Ctl::Press::First: {
        AcquireSRWLockShared(&g_textsLock);
        Say(g_firstPress);
        ReleaseSRWLockShared(&g_textsLock);
        break;
    }
    case Ctl::Press::Repeat:
        break;
    case Ctl::Press::Later:
        EndAtOnce();
        // Not ExitProcess: the main thread may hold the C library's locks.
        TerminateProcess(GetCurrentProcess(), 130);
        break;
    }
    return TRUE;
}

// The system's text before a file name, in the ANSI code page the messages are written in.
std::string SystemText(DWORD error) {
    return WideToAnsi(SystemErrorLead(error));
}

// The ANSI code page's bytes as UTF-16 for the wide file functions; false when they are not valid.
bool Widen(const std::string& bytes, std::wstring& wide) {
    wide.clear();
    if (bytes.empty())
        return true;
    if (bytes.size() > 32767)
        return false;
    const int n = static_cast<int>(bytes.size());
    const int length =
        MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, bytes.data(), n, nullptr, 0);
    if (length <= 0)
        return false;
    wide.resize(static_cast<std::size_t>(length));
    return MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, bytes.data(), n, wide.data(),
                               length) == length;
}

} // namespace

const char kPortHelp[] =
    R"help(COMn or n (COM3, 3; 1 to 255), or \\.\COMn, which COM10 and above need in other
programs; the numbers are those Device Manager shows under "Ports (COM &
LPT)", a USB serial adapter's too; or a line over the network,
rfc2217://HOST:PORT (RFC 2217, as ser2net serves); default %XQ520_PORT%,
else COM1)help";

const char kPortForms[] =
    "COMn or n, n from 1 to 255, \\\\.\\COMn (Device Manager shows the numbers) or "
    "rfc2217://HOST:PORT";

std::string NameQuotingHint(const std::string& typed) {
    if (typed.find('\'') == std::string::npos)
        return {};
    return "(cmd keeps single quotes as part of the name: write it without them, \\ABC.TXT, or "
           "in double quotes)";
}

bool IsDevicePath(const std::string& port) {
    // \\.\COM12 as Windows names it; a path with / reaches the serial layer too, which refuses it.
    return port.find('\\') != std::string::npos || port.find('/') != std::string::npos;
}

void CatchInterrupt() {
    g_clearLine = StderrIsTerminal();
    SetConsoleCtrlHandler(OnControl, TRUE);
}

bool Interrupted() {
    return g_presses.Pressed();
}

void SetExchangeOnLine(bool onLine) {
    g_exchangeOnLine = onLine;
}

void SetStopTexts(const std::string& firstPress, const std::string& forcedEnd,
                  const std::string& tempFile) {
    AcquireSRWLockExclusive(&g_textsLock);
    g_firstPress = firstPress;
    g_forcedEnd = forcedEnd;
    g_tempFile = tempFile;
    ReleaseSRWLockExclusive(&g_textsLock);
}

void Write(std::FILE* stream, const std::string& text, Encoding encoding) {
    std::fflush(stream);
    const int fd = _fileno(stream);
    const HANDLE handle =
        fd < 0 ? INVALID_HANDLE_VALUE : reinterpret_cast<HANDLE>(_get_osfhandle(fd));
    if (WriteConsoleText(handle, text, encoding))
        return;
    const std::string bytes = PipeBytes(text, encoding);
    std::fwrite(bytes.data(), 1, bytes.size(), stream);
    std::fflush(stream);
}

void BinaryStdin() {
    _setmode(_fileno(stdin), _O_BINARY);
}

bool StderrIsTerminal() {
    // Any console: the bar redraws with carriage returns and spaces alone (Progress::Redraw).
    return IsConsole(GetStdHandle(STD_ERROR_HANDLE));
}

int TerminalColumns() {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (GetConsoleScreenBufferInfo(GetStdHandle(STD_ERROR_HANDLE), &info))
        return info.srWindow.Right - info.srWindow.Left + 1;
    return 80;
}

namespace {

constexpr wchar_t kTempMark[] = L".xq520ctl-";

// The process id in a name CreateFileBeside makes (NAME.xq520ctl-PID-N, N below 100), or 0 for
// any other name.
DWORD TempOwner(const std::wstring& name) {
    const std::size_t mark = name.rfind(kTempMark);
    if (mark == std::wstring::npos || mark == 0)
        return 0;
    const std::wstring rest = name.substr(mark + std::size(kTempMark) - 1);
    const std::size_t dash = rest.find(L'-');
    if (dash == std::wstring::npos || dash == 0 || dash > 10 || rest.size() <= dash + 1 ||
        rest.size() > dash + 3 || rest[0] == L'0' ||
        rest.find_first_not_of(L"0123456789") != dash ||
        rest.find_first_not_of(L"0123456789", dash + 1) != std::wstring::npos)
        return 0;
    const unsigned long long pid = std::stoull(rest.substr(0, dash));
    return pid <= 0xFFFFFFFFull ? static_cast<DWORD>(pid) : 0;
}

// Gone: OpenProcess knows no such process. One it cannot open for another reason is live.
bool ProcessGone(DWORD pid) {
    const HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
    if (process != nullptr) {
        CloseHandle(process);
        return false;
    }
    return GetLastError() == ERROR_INVALID_PARAMETER;
}

void RemoveOrphanedTemps(const std::string& path) {
    std::wstring wide;
    if (!Widen(path, wide))
        return;
    const std::size_t slash = wide.find_last_of(L"\\/");
    const std::wstring folder = slash == std::wstring::npos ? L"" : wide.substr(0, slash + 1);
    WIN32_FIND_DATAW found{};
    const HANDLE find = FindFirstFileW((folder + L"*").c_str(), &found);
    if (find == INVALID_HANDLE_VALUE)
        return;
    do {
        // Only a plain file: a folder or a link that merely looks like ours is not ours.
        if (found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT))
            continue;
        const DWORD owner = TempOwner(found.cFileName);
        if (owner != 0 && ProcessGone(owner))
            DeleteFileW((folder + found.cFileName).c_str());
    } while (FindNextFileW(find, &found));
    FindClose(find);
}

} // namespace

std::FILE* CreateFileBeside(const std::string& path, std::string& tempPath, std::string& error) {
    RemoveOrphanedTemps(path);
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
        const std::string name = path + ".xq520ctl-" + std::to_string(GetCurrentProcessId()) + "-" +
                                 std::to_string(attempt);
        std::wstring wide;
        if (!Widen(name, wide)) {
            error = SystemText(ERROR_NO_UNICODE_TRANSLATION) + ": " + name;
            return nullptr;
        }
        // CREATE_NEW: a file that is there already, ours or anyone's, is never opened.
        const HANDLE handle = CreateFileW(wide.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                          FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle == INVALID_HANDLE_VALUE) {
            const DWORD code = GetLastError();
            if (code == ERROR_FILE_EXISTS || code == ERROR_ALREADY_EXISTS)
                continue;
            error = SystemText(code) + ": " + name;
            return nullptr;
        }
        const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_WRONLY | _O_BINARY);
        std::FILE* file = fd < 0 ? nullptr : _fdopen(fd, "wb");
        if (file == nullptr) {
            error = ErrnoText(errno) + ": " + name;
            if (fd >= 0)
                _close(fd);
            else
                CloseHandle(handle);
            DeleteFileW(wide.c_str());
            return nullptr;
        }
        tempPath = name;
        return file;
    }
    error = "no free temporary name beside " + path;
    return nullptr;
}

bool MoveIntoPlace(const std::string& temp, const std::string& path, bool replace,
                   std::string& error) {
    std::wstring from, to;
    if (!Widen(temp, from) || !Widen(path, to)) {
        error = SystemText(ERROR_NO_UNICODE_TRANSLATION) + ": " + path;
        return false;
    }
    // Without MOVEFILE_REPLACE_EXISTING an existing path is never replaced, even one that
    // appeared a moment ago; the move is on the disk when it returns.
    const DWORD flags = MOVEFILE_WRITE_THROUGH | (replace ? MOVEFILE_REPLACE_EXISTING : 0);
    if (MoveFileExW(from.c_str(), to.c_str(), flags))
        return true;
    error = SystemText(GetLastError()) + ": " + path;
    return false;
}

} // namespace Platform
