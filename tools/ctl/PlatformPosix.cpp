// SPDX-License-Identifier: MIT
// Platform on POSIX: sigaction, isatty and TIOCGWINSZ, mkstemp, rename and link.
#include "Platform.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Platform {

namespace {

volatile std::sig_atomic_t g_interrupted = 0;

void OnInterrupt(int) {
    g_interrupted = 1;
}

std::string SystemText(int error) {
    return std::strerror(error);
}

} // namespace

const char kPortHelp[] =
    R"(  -p, --port PORT   COMn, n, or a device path (/dev/ttyUSB0, /dev/serial/by-id/...);
                    default $XQ520_PORT, else COM1 (xq520dbg-ports maps COM numbers)
)";

const char kPortForms[] = "COMn, n or a device path such as /dev/ttyUSB0";

std::string NameQuotingHint(const std::string& typed) {
    if (typed.empty() || typed[0] == '\\' || typed[0] == '/')
        return {};
    return "(the shell takes an unquoted backslash away: write '\\" + typed +
           "' in single quotes, or /" + typed + ")";
}

bool IsHelpSwitch(const std::string&) {
    return false;
}

bool IsDevicePath(const std::string& port) {
    return port.find('/') != std::string::npos;
}

void CatchInterrupt() {
    struct sigaction action {};
    action.sa_handler = OnInterrupt;
    sigemptyset(&action.sa_mask);
    // The serial layer retries its waits itself; SA_RESETHAND makes the second Ctrl+C final.
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    sigaction(SIGINT, &action, nullptr);
}

bool Interrupted() {
    return g_interrupted != 0;
}

bool StderrIsTerminal() {
    return ::isatty(STDERR_FILENO) == 1;
}

int TerminalColumns() {
    winsize size{};
    if (::ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0)
        return size.ws_col;
    return 80;
}

std::string PortRemedy(int errorCode) {
    switch (errorCode) {
    case EBUSY:
        return "(another program holds the port: end it, or wait for it, and try again)";
    case ENOENT:
    case ENODEV:
    case ENXIO:
        return "(xq520dbg-ports lists the serial devices and maps a COM number to one)";
    case EIO:
        return "(the device went away: is the adapter still plugged in?)";
    default:
        return {};
    }
}

std::FILE* CreateFileBeside(const std::string& path, std::string& tempPath, std::string& error) {
    std::string name = path + ".xq520ctl-XXXXXX";
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) {
        error = SystemText(errno) + ": " + name;
        return nullptr;
    }
    // mkstemp makes the file private; the copy gets the mode any new file of the user gets.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
    std::FILE* file = ::fdopen(fd, "wb");
    if (file == nullptr) {
        error = SystemText(errno) + ": " + name;
        ::close(fd);
        ::unlink(name.c_str());
        return nullptr;
    }
    tempPath = name;
    return file;
}

bool MoveIntoPlace(const std::string& temp, const std::string& path, bool replace,
                   std::string& error) {
    if (replace) {
        if (::rename(temp.c_str(), path.c_str()) == 0)
            return true;
    } else if (::link(temp.c_str(), path.c_str()) == 0) {
        // A second name first, so a file that appeared under path meanwhile is never replaced.
        ::unlink(temp.c_str());
        return true;
    } else if (errno == EPERM || errno == EOPNOTSUPP || errno == EMLINK) {
        // A file system without hard links (FAT on a USB stick): check, then rename.
        if (::access(path.c_str(), F_OK) == 0)
            errno = EEXIST;
        else if (::rename(temp.c_str(), path.c_str()) == 0)
            return true;
    }
    error = SystemText(errno) + ": " + path;
    return false;
}

} // namespace Platform
