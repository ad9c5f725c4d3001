// SPDX-License-Identifier: MIT
// The device line on POSIX termios: COM numbers through the port map, raw 9600 8N1, exclusive;
// the read time-outs over poll, sleeping while a reply comes in rather than waking per byte.
#include "DeviceAccess.h"
#include "LineSpeed.h"
#include "PollWait.h"
#include "PolledLine.h"
#include "PortMap.h"
#include "SerialLine.h"
#include "TextConvert.h"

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

[[noreturn]] void Raise(int error) {
    throw CSerialException(error, NarrowToWide(ErrnoText(error)));
}

// Open failures name the device, and for a denied one what would let the user in.
[[noreturn]] void RaiseOpen(int error, const std::string& device) {
    throw CSerialException(error, NarrowToWide(DeviceAccess::OpenFailureText(error, device)));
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

// Exclusive, raw 9600 8N1, and the driver's low-latency mode where it has one. Returns the
// descriptor; raises with the device path.
int OpenLine(const std::string& device) {
    // Non-blocking so that the open never waits for carrier, and kept so: reads take what has
    // come without waiting for VMIN bytes, and writes wait in poll.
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

    RequestLowLatency(fd);
    return fd;
}

class TermiosLine final : public PolledLine {
public:
    explicit TermiosLine(int fd) : m_fd(fd) {}
    ~TermiosLine() override {
        // Another descriptor (the simulator's) may keep the terminal alive: leave it openable.
        ::ioctl(m_fd, TIOCNXCL);
        ::close(m_fd);
    }

    void Purge(unsigned flags) override {
        if ((flags & kPurgeTxClear) && ::tcflush(m_fd, TCOFLUSH) != 0)
            Raise(errno);
        if ((flags & kPurgeRxClear) && ::tcflush(m_fd, TCIFLUSH) != 0)
            Raise(errno);
    }

    unsigned Write(const void* data, unsigned count) override {
        m_flowing = false; // a reply to this comes after the chip has read it
        const auto* bytes = static_cast<const uint8_t*>(data);
        Clock::time_point deadline;
        const bool limited = WriteDeadline(count, deadline);

        unsigned done = 0;
        while (done < count) {
            const ssize_t n = ::write(m_fd, bytes + done, count - done);
            if (n > 0) {
                done += static_cast<unsigned>(n);
                continue;
            }
            if (n == 0)
                Raise(EIO);
            if (errno == EINTR)
                continue;
            if (errno != EAGAIN)
                Raise(errno);
            // The output buffer is full: wait for room, as long as the write time-out allows.
            pollfd p{m_fd, POLLOUT, 0};
            const int rc = ::poll(&p, 1, limited ? SerialPoll::MillisecondsUntil(deadline) : -1);
            if (rc < 0 && errno != EINTR)
                Raise(errno);
            if (rc == 0)
                break; // the write time-out ran out: report what went
            if (rc > 0 && (p.revents & (POLLERR | POLLHUP | POLLNVAL)))
                Raise(EIO);
        }
        return done;
    }

protected:
    void WaitReadable(int timeoutMs, unsigned wanted) override {
        if (m_flowing && timeoutMs != 0) {
            // Bytes are coming: sleep while the rest can arrive. Waiting on the terminal instead
            // would wake this process for every byte the line delivers.
            auto us = static_cast<long long>(wanted) * kByteMicroseconds.count();
            if (timeoutMs > 0)
                us = std::min<long long>(us, timeoutMs * 1000LL);
            timespec pause{static_cast<time_t>(us / 1000000),
                           static_cast<long>(us % 1000000) * 1000};
            while (::nanosleep(&pause, &pause) != 0 && errno == EINTR) {
            }
            return;
        }
        pollfd p{m_fd, POLLIN, 0};
        const int rc = ::poll(&p, 1, timeoutMs);
        if (rc < 0) {
            if (errno == EINTR)
                return;
            Raise(errno);
        }
        if (rc > 0 && (p.revents & (POLLERR | POLLNVAL)))
            Raise(EIO);
        if (rc > 0 && (p.revents & POLLHUP))
            m_hungUp = true;
    }

    unsigned ReadWaiting(uint8_t* data, unsigned count) override {
        m_flowing = false;
        for (;;) {
            const ssize_t n = ::read(m_fd, data, count);
            if (n > 0) {
                m_flowing = true;
                return static_cast<unsigned>(n);
            }
            if (n == 0)
                Raise(EIO); // at end of file: hung up
            if (errno == EINTR)
                continue;
            if (errno != EAGAIN)
                Raise(errno);
            if (m_hungUp)
                Raise(EIO); // the device went away
            return 0;
        }
    }

private:
    static constexpr auto kByteMicroseconds =
        std::chrono::duration_cast<std::chrono::microseconds>(LineSpeed::kByteTime);

    int m_fd;
    bool m_flowing = false; // the last look found bytes: the line is delivering
    bool m_hungUp = false;
};

} // namespace

std::string SerialLines::NameOfCom(int portNumber) {
    if (portNumber < 1)
        RaiseOpen(ENODEV, "COM" + std::to_string(portNumber));
    return PortMap::DeviceFor(portNumber);
}

std::unique_ptr<SerialLine> SerialLines::OpenDevice(const std::string& device) {
    return std::make_unique<TermiosLine>(OpenLine(device));
}

void SerialLines::RaiseNotOpen() {
    Raise(EBADF);
}
