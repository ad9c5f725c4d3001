// SPDX-License-Identifier: MIT
// Platform on POSIX: sigaction (with write, unlink and _exit in the handler), isatty and
// TIOCGWINSZ, output as it is, mkstemp, rename and link.
#include "Platform.h"

#include "LineSettle.h"
#include "PressCounter.h"
#include "TextConvert.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <limits>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Platform {

namespace {

Ctl::PressCounter g_presses;

// The texts of SetStopTexts in two slots: the handler reads the one g_current names, which is
// never the one being filled, as the handler runs on the thread that fills them.
struct StopTexts {
    char firstPress[1024];
    char forcedEnd[2048];
    char tempFile[4096];
};
StopTexts g_texts[2];
volatile std::sig_atomic_t g_current = 0;
// On a terminal the progress bar may be half drawn: the words start on a cleared line.
bool g_clearLine = false;

void Copy(char* into, std::size_t size, const std::string& text) {
    const std::size_t n = std::min(text.size(), size - 1);
    std::memcpy(into, text.data(), n);
    into[n] = '\0';
}

void Say(const char* text) {
    if (g_clearLine && ::write(STDERR_FILENO, "\r\033[K", 4) < 0)
        return;
    std::size_t left = std::strlen(text);
    while (left > 0) {
        const ssize_t n = ::write(STDERR_FILENO, text, left);
        if (n <= 0 && errno != EINTR)
            return;
        if (n > 0) {
            text += n;
            left -= static_cast<std::size_t>(n);
        }
    }
}

volatile std::sig_atomic_t g_exchangeOnLine = 0;

// Only async-signal-safe calls from here on.
void EndAtOnce() {
    const StopTexts& texts = g_texts[g_current];
    std::atomic_signal_fence(std::memory_order_acquire);
    if (texts.tempFile[0] != '\0')
        ::unlink(texts.tempFile);
    Say(texts.forcedEnd);
    if (g_exchangeOnLine) {
        timespec wait{0, static_cast<long>(ChipLink::kSettleBoundMs) * 1000000L};
        while (::nanosleep(&wait, &wait) != 0 && errno == EINTR) {
        }
    }
}

void OnSignal(int signal) {
    const int saved = errno;
    if (signal != SIGINT) {
        EndAtOnce();
        // Ends as the signal would have, so a wrapper sees what ended it.
        ::signal(signal, SIG_DFL);
        ::raise(signal);
        errno = saved;
        return;
    }
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    const int64_t ms = static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
    switch (g_presses.Delivery(ms)) {
    case Ctl::Press::First:
        std::atomic_signal_fence(std::memory_order_acquire);
        Say(g_texts[g_current].firstPress);
        break;
    case Ctl::Press::Repeat:
        break;
    case Ctl::Press::Later:
        EndAtOnce();
        ::_exit(130);
    }
    errno = saved;
}

} // namespace

const char kPortHelp[] =
    "COMn, n (1 to 255), a device path (/dev/ttyUSB0, /dev/serial/by-id/...),\n"
    "or a line over the network, rfc2217://HOST:PORT (RFC 2217, as ser2net\n"
    "serves); default $XQ520_PORT, else COM1 (xq520dbg-ports maps COM numbers)";

const char kPortForms[] =
    "COMn or n, n from 1 to 255, a device path such as /dev/ttyUSB0, or rfc2217://HOST:PORT";

std::string NameQuotingHint(const std::string& typed) {
    if (typed.empty() || typed[0] == '\\' || typed[0] == '/')
        return {};
    return "(the shell takes an unquoted backslash away: write '\\" + typed +
           "' in single quotes, or /" + typed + ")";
}

bool IsDevicePath(const std::string& port) {
    return port.find('/') != std::string::npos;
}

void CatchInterrupt() {
    g_clearLine = ::isatty(STDERR_FILENO) == 1;
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP})
        sigaddset(&action.sa_mask, signal);
    // The serial layer retries its waits itself. No SA_RESETHAND: a wrapper's repeat of the
    // press must not end the program.
    action.sa_flags = SA_RESTART;
    for (const int signal : {SIGINT, SIGTERM, SIGHUP})
        sigaction(signal, &action, nullptr);
}

bool Interrupted() {
    return g_presses.Pressed();
}

void SetExchangeOnLine(bool onLine) {
    g_exchangeOnLine = onLine ? 1 : 0;
}

void SetStopTexts(const std::string& firstPress, const std::string& forcedEnd,
                  const std::string& tempFile) {
    const int next = 1 - g_current;
    StopTexts& texts = g_texts[next];
    Copy(texts.firstPress, sizeof texts.firstPress, firstPress);
    Copy(texts.forcedEnd, sizeof texts.forcedEnd, forcedEnd);
    Copy(texts.tempFile, sizeof texts.tempFile, tempFile);
    // The slot is whole before the handler may pick it.
    std::atomic_signal_fence(std::memory_order_release);
    g_current = next;
}

void Write(std::FILE* stream, const std::string& text, Encoding /*encoding*/) {
    std::fwrite(text.data(), 1, text.size(), stream);
    std::fflush(stream);
}

void BinaryStdin() {}

bool StderrIsTerminal() {
    return ::isatty(STDERR_FILENO) == 1;
}

int TerminalColumns() {
    winsize size{};
    if (::ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0)
        return size.ws_col;
    return 80;
}

namespace {

constexpr char kTempMark[] = ".xq520ctl-";

// The process id in a name CreateFileBeside makes (NAME.xq520ctl-PID-XXXXXX, mkstemp's six
// letters and digits), or 0 for any other name.
pid_t TempOwner(const std::string& name) {
    const std::size_t mark = name.rfind(kTempMark);
    if (mark == std::string::npos || mark == 0)
        return 0;
    const std::string rest = name.substr(mark + sizeof kTempMark - 1);
    const std::size_t dash = rest.find('-');
    if (dash == std::string::npos || dash == 0 || dash > 10 || rest.size() != dash + 7 ||
        rest[0] == '0' || rest.find_first_not_of("0123456789") != dash ||
        !std::all_of(rest.begin() + static_cast<long>(dash) + 1, rest.end(),
                     [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }))
        return 0;
    const long long pid = std::stoll(rest.substr(0, dash));
    return pid > 0 && pid <= std::numeric_limits<pid_t>::max() ? static_cast<pid_t>(pid) : 0;
}

void RemoveOrphanedTemps(const std::string& path) {
    std::string folder = path.substr(0, path.rfind('/') + 1);
    if (folder.empty())
        folder = ".";
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr)
        return;
    while (const dirent* entry = ::readdir(dir)) {
        const pid_t owner = TempOwner(entry->d_name);
        if (owner == 0 || ::kill(owner, 0) == 0 || errno != ESRCH)
            continue;
        // Only a plain file: a folder or a link that merely looks like ours is not ours.
        struct stat st {};
        if (::fstatat(::dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(st.st_mode))
            ::unlinkat(::dirfd(dir), entry->d_name, 0);
    }
    ::closedir(dir);
}

} // namespace

std::FILE* CreateFileBeside(const std::string& path, std::string& tempPath, std::string& error) {
    RemoveOrphanedTemps(path);
    std::string name = path + kTempMark + std::to_string(::getpid()) + "-XXXXXX";
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) {
        error = ErrnoText(errno) + ": " + name;
        return nullptr;
    }
    // mkstemp makes the file private; the copy gets the mode any new file of the user gets.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
    std::FILE* file = ::fdopen(fd, "wb");
    if (file == nullptr) {
        error = ErrnoText(errno) + ": " + name;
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
    error = ErrnoText(errno) + ": " + path;
    return false;
}

} // namespace Platform
