// SPDX-License-Identifier: MIT
// Platform on Windows: the console's Ctrl+C handler and size, exclusive creation, MoveFileEx.
#include "Platform.h"

#include <windows.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

namespace Platform {

namespace {

std::atomic<bool> g_interrupted{false};

BOOL WINAPI OnControl(DWORD event) {
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT)
        return FALSE;
    // The second Ctrl+C goes to the default handler, which ends the program.
    if (g_interrupted.exchange(true))
        return FALSE;
    return TRUE;
}

std::string SystemText(DWORD error) {
    char* text = nullptr;
    const DWORD n = FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                       FORMAT_MESSAGE_IGNORE_INSERTS,
                                   nullptr, error, 0, reinterpret_cast<char*>(&text), 0, nullptr);
    std::string result = n > 0 ? std::string(text, n) : "error " + std::to_string(error);
    LocalFree(text);
    while (!result.empty() && (result.back() == '\n' || result.back() == '\r'))
        result.pop_back();
    return result;
}

} // namespace

void CatchInterrupt() {
    SetConsoleCtrlHandler(OnControl, TRUE);
}

bool Interrupted() {
    return g_interrupted.load();
}

bool StderrIsTerminal() {
    DWORD mode = 0;
    return GetConsoleMode(GetStdHandle(STD_ERROR_HANDLE), &mode) != 0;
}

int TerminalColumns() {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (GetConsoleScreenBufferInfo(GetStdHandle(STD_ERROR_HANDLE), &info))
        return info.srWindow.Right - info.srWindow.Left + 1;
    return 80;
}

std::string PortRemedy(int errorCode) {
    switch (errorCode) {
    case ERROR_ACCESS_DENIED:
        return "(another program holds the port: end it, or wait for it, and try again)";
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
        return "(Device Manager lists the COM ports under \"Ports (COM & LPT)\")";
    case ERROR_GEN_FAILURE:
    case ERROR_BAD_COMMAND:
    case ERROR_OPERATION_ABORTED:
        return "(the device went away: is the adapter still plugged in?)";
    default:
        return {};
    }
}

std::FILE* CreateFileBeside(const std::string& path, std::string& tempPath, std::string& error) {
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
        const std::string name = path + ".xq520ctl-" + std::to_string(GetCurrentProcessId()) + "-" +
                                 std::to_string(attempt);
        const int fd =
            _open(name.c_str(), _O_CREAT | _O_EXCL | _O_WRONLY | _O_BINARY, _S_IREAD | _S_IWRITE);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            error = std::string(std::strerror(errno)) + ": " + name;
            return nullptr;
        }
        std::FILE* file = _fdopen(fd, "wb");
        if (file == nullptr) {
            error = std::string(std::strerror(errno)) + ": " + name;
            _close(fd);
            std::remove(name.c_str());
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
    // Without MOVEFILE_REPLACE_EXISTING an existing path is never replaced.
    if (MoveFileExA(temp.c_str(), path.c_str(), replace ? MOVEFILE_REPLACE_EXISTING : 0))
        return true;
    error = SystemText(GetLastError()) + ": " + path;
    return false;
}

} // namespace Platform
