// SPDX-License-Identifier: MIT
// CSerialPort on POSIX termios: open by COM number or device path, raw 9600 8N1, Windows read
// time-out rules.
#include "DeviceAccess.h"
#include "PortMap.h"
#include "SerialPort.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstring>
#include <cwchar>
#include <fcntl.h>
#include <linux/serial.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// Narrow system text (the locale's character set) to wide; a byte that does not decode becomes
// U+FFFD rather than cutting the text short.
std::wstring Widen(const std::string& text) {
    std::wstring out;
    std::mbstate_t state{};
    const char* p = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        wchar_t wc = 0;
        const std::size_t n = std::mbrtowc(&wc, p, left, &state);
        if (n == static_cast<std::size_t>(-1) || n == static_cast<std::size_t>(-2)) {
            out += L'\uFFFD';
            state = std::mbstate_t{};
            ++p;
            --left;
            continue;
        }
        const std::size_t used = n == 0 ? 1 : n;
        out += wc;
        p += used;
        left -= used;
    }
    return out;
}

std::string SystemText(int error) {
    char buffer[256];
    // GNU strerror_r returns the text, which may or may not live in buffer.
    return strerror_r(error, buffer, sizeof buffer);
}

[[noreturn]] void Raise(int error) {
    throw CSerialException(error, Widen(SystemText(error)));
}

// Open failures name the device, and for a denied one what would let the user in.
[[noreturn]] void RaiseOpen(int error, const std::string& device) {
    throw CSerialException(error, Widen(DeviceAccess::OpenFailureText(error, device)));
}

int MillisecondsUntil(Clock::time_point deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0)
        return 0;
    // Round up so that a wake-up never comes before the deadline.
    return static_cast<int>(std::min<long long>(left + 1, INT_MAX));
}

// A USB adapter's driver holds received bytes for its latency timer (often 16 ms) unless asked
// for low latency; that would add up to 16 ms to every round trip. Drivers without the request
// (pseudo-terminals, some adapters) refuse it, and the line works as it is.
void RequestLowLatency(int fd) {
    serial_struct serial{};
    if (::ioctl(fd, TIOCGSERIAL, &serial) != 0 || (serial.flags & ASYNC_LOW_LATENCY) != 0)
        return;
    serial.flags |= ASYNC_LOW_LATENCY;
    ::ioctl(fd, TIOCSSERIAL, &serial);
}

// The open both Open and OpenDevice share: exclusive, raw 9600 8N1, blocking again, and the
// driver's low-latency mode where it has one. Returns the descriptor; raises with the device path.
int OpenLine(const std::string& device) {
    // Non-blocking so that the open never waits for carrier.
    const int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        RaiseOpen(errno, device);

    auto fail = [&](int error) {
        ::close(fd);
        RaiseOpen(error, device);
    };

    // flock first: TIOCEXCL outlives our descriptor on a terminal someone else holds, and does
    // not stop root, so the lock is what makes root's second open fail too.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
        fail(errno == EWOULDBLOCK ? EBUSY : errno);

    termios tio{};
    if (::tcgetattr(fd, &tio) != 0)
        fail(errno);
    if (::ioctl(fd, TIOCEXCL) != 0)
        fail(errno);

    tio.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR |
                                          ICRNL | IXON | IXOFF | IXANY | INPCK);
    tio.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    tio.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    tio.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | CSTOPB | CRTSCTS);
    tio.c_cflag |= CS8 | CLOCAL | CREAD;
    tio.c_cc[VMIN] = 1;
    tio.c_cc[VTIME] = 0;
    if (::cfsetispeed(&tio, B9600) != 0 || ::cfsetospeed(&tio, B9600) != 0)
        fail(errno);
    if (::tcsetattr(fd, TCSANOW, &tio) != 0) {
        const int error = errno;
        ::ioctl(fd, TIOCNXCL);
        fail(error);
    }

    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        const int error = errno;
        ::ioctl(fd, TIOCNXCL);
        fail(error);
    }

    RequestLowLatency(fd);
    return fd;
}

} // namespace

CSerialPort::~CSerialPort() {
    CSerialPort::Close();
}

void CSerialPort::Open(int portNumber) {
    Close();
    m_devicePath =
        portNumber >= 1 ? PortMap::DeviceFor(portNumber) : "COM" + std::to_string(portNumber);
    if (portNumber < 1)
        RaiseOpen(ENODEV, m_devicePath);
    m_fd = OpenLine(m_devicePath);
    m_timeouts = COMMTIMEOUTS{};
}

void CSerialPort::OpenDevice(const std::string& device) {
    Close();
    m_devicePath = device;
    m_fd = OpenLine(m_devicePath);
    m_timeouts = COMMTIMEOUTS{};
}

bool CSerialPort::IsOpen() const {
    return m_fd >= 0;
}

void CSerialPort::Close() {
    if (m_fd < 0)
        return;
    // Another descriptor (the simulator's) may keep the terminal alive: leave it openable.
    ::ioctl(m_fd, TIOCNXCL);
    ::close(m_fd);
    m_fd = -1;
}

void CSerialPort::RequireOpen() const {
    if (m_fd < 0)
        Raise(EBADF);
}

void CSerialPort::GetTimeouts(COMMTIMEOUTS& t) {
    RequireOpen();
    t = m_timeouts;
}

void CSerialPort::SetTimeouts(const COMMTIMEOUTS& t) {
    RequireOpen();
    m_timeouts = t;
}

void CSerialPort::Purge(unsigned flags) {
    RequireOpen();
    if ((flags & PURGE_TXCLEAR) && ::tcflush(m_fd, TCOFLUSH) != 0)
        Raise(errno);
    if ((flags & PURGE_RXCLEAR) && ::tcflush(m_fd, TCIFLUSH) != 0)
        Raise(errno);
}

unsigned CSerialPort::Write(const void* data, unsigned count) {
    RequireOpen();
    const auto* bytes = static_cast<const uint8_t*>(data);
    const uint64_t total = uint64_t{m_timeouts.WriteTotalTimeoutConstant} +
                           uint64_t{count} * m_timeouts.WriteTotalTimeoutMultiplier;
    const bool limited = total != 0;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(total);

    unsigned done = 0;
    while (done < count) {
        if (limited) {
            pollfd p{m_fd, POLLOUT, 0};
            const int rc = ::poll(&p, 1, MillisecondsUntil(deadline));
            if (rc < 0) {
                if (errno == EINTR)
                    continue;
                Raise(errno);
            }
            if (rc == 0)
                break; // the write time-out ran out: report what went
            if (p.revents & (POLLERR | POLLHUP | POLLNVAL))
                Raise(EIO);
        }
        const ssize_t n = ::write(m_fd, bytes + done, count - done);
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN)
                continue;
            Raise(errno);
        }
        if (n == 0)
            Raise(EIO);
        done += static_cast<unsigned>(n);
    }
    return done;
}

unsigned CSerialPort::Read(void* data, unsigned count) {
    RequireOpen();
    if (count == 0)
        return 0;
    auto* bytes = static_cast<uint8_t*>(data);
    const COMMTIMEOUTS& t = m_timeouts;

    // Windows' special cases: an interval of MAXDWORD with no totals returns at once with what is
    // waiting; with a multiplier of MAXDWORD as well, it waits up to the constant for a first byte.
    const bool returnAtOnce = t.ReadIntervalTimeout == MAXDWORD &&
                              t.ReadTotalTimeoutMultiplier == 0 && t.ReadTotalTimeoutConstant == 0;
    const bool firstByteOnly =
        t.ReadIntervalTimeout == MAXDWORD && t.ReadTotalTimeoutMultiplier == MAXDWORD &&
        t.ReadTotalTimeoutConstant != 0 && t.ReadTotalTimeoutConstant != MAXDWORD;

    uint64_t totalMs = uint64_t{t.ReadTotalTimeoutConstant} +
                       (firstByteOnly ? 0 : uint64_t{count} * t.ReadTotalTimeoutMultiplier);
    const bool hasTotal = totalMs != 0;
    const bool hasInterval = t.ReadIntervalTimeout != 0 && t.ReadIntervalTimeout != MAXDWORD;
    const Clock::time_point start = Clock::now();
    const Clock::time_point totalDeadline = start + std::chrono::milliseconds(totalMs);
    Clock::time_point lastByte = start;

    unsigned got = 0;
    while (got < count) {
        int wait = -1;
        if (returnAtOnce || (firstByteOnly && got > 0)) {
            wait = 0;
        } else {
            if (hasTotal)
                wait = MillisecondsUntil(totalDeadline);
            if (hasInterval && got > 0) {
                const int gap =
                    MillisecondsUntil(lastByte + std::chrono::milliseconds(t.ReadIntervalTimeout));
                wait = wait < 0 ? gap : std::min(wait, gap);
            }
        }

        pollfd p{m_fd, POLLIN, 0};
        const int rc = ::poll(&p, 1, wait);
        if (rc < 0) {
            if (errno == EINTR)
                continue;
            Raise(errno);
        }
        if (rc == 0) {
            if (wait == 0)
                break;
            // poll may wake a little early; only a deadline that has really passed ends the read.
            const auto now = Clock::now();
            if (hasTotal && now >= totalDeadline)
                break;
            if (hasInterval && got > 0 &&
                now >= lastByte + std::chrono::milliseconds(t.ReadIntervalTimeout))
                break;
            continue;
        }
        if (p.revents & (POLLERR | POLLNVAL))
            Raise(EIO);
        if (!(p.revents & POLLIN)) {
            if (p.revents & POLLHUP)
                Raise(EIO); // the device went away
            continue;
        }
        const ssize_t n = ::read(m_fd, bytes + got, count - got);
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN)
                continue;
            Raise(errno);
        }
        if (n == 0)
            Raise(EIO); // readable but at end of file: hung up
        got += static_cast<unsigned>(n);
        lastByte = Clock::now();
    }
    return got;
}
