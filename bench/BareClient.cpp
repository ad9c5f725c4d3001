// SPDX-License-Identifier: MIT
// The bare termios client.
#include "BareClient.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <termios.h>
#include <unistd.h>

namespace {

// The commands of one direction of the byte-mode loop.
struct TransferSteps {
    uint8_t start;  // with the count, then a completion byte
    uint8_t more;   // the status while a chunk waits
    uint8_t length; // the chunk's length byte comes back
    uint8_t next;   // after the chunk's data, then a completion byte
};
constexpr TransferSteps kReadSteps{0x3A, 0x1D, 0x27, 0x3B};
constexpr TransferSteps kWriteSteps{0x3C, 0x1E, 0x2D, 0x3D};

// Either direction, frame for frame; move carries one chunk's data at an offset.
template <class Move>
bool Transfer(BareClient& client, const TransferSteps& steps, uint32_t count, uint8_t& status,
              Move move) {
    // The count goes low byte first: 0x1234 is sent as 0x34, 0x12. Two bytes carry it, so it has
    // to fit in 16 bits.
    if (!client.Command(steps.start) ||
        !client.Send({static_cast<uint8_t>(count), static_cast<uint8_t>(count >> 8)}))
        return false;
    // The completion byte is only waited for, its value is not looked at; the status read next
    // decides how the loop goes on.
    uint8_t completion = 0;
    if (!client.ReceiveByte(completion))
        return false;
    uint32_t done = 0;
    for (;;) {
        if (!client.Command(0x22) || !client.ReceiveByte(status))
            return false;
        // Any status but "more" ends the transfer. With count 100 and chunks of 64 and 36, done is
        // 100 and the result is true; an end after the first chunk gives false. The final status
        // stays with the caller, who has to judge it.
        if (status != steps.more)
            return done == count;
        uint8_t length = 0;
        // The length is checked before move runs, so a chunk can't pass the end of the caller's
        // buffer. done never exceeds count, so the subtraction can't wrap.
        if (!client.Command(steps.length) || !client.ReceiveByte(length) || length > count - done ||
            !move(done, length))
            return false;
        done += length;
        if (!client.Command(steps.next) || !client.ReceiveByte(completion))
            return false;
    }
}

} // namespace

BareClient::BareClient(const std::string& device) {
    // O_NOCTTY keeps the line from becoming the process's controlling terminal.
    m_fd = open(device.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (m_fd < 0)
        throw std::runtime_error("cannot open " + device + ": " + std::strerror(errno));
    termios t{};
    tcgetattr(m_fd, &t);
    cfmakeraw(&t);
    cfsetispeed(&t, B9600);
    cfsetospeed(&t, B9600);
    // A read returns as soon as one byte is there and has no time-out of its own; Receive gets its
    // time-out from poll.
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
    tcsetattr(m_fd, TCSANOW, &t);
    // Drops bytes left from an earlier user of the line, which would be taken for the first reply.
    tcflush(m_fd, TCIOFLUSH);
}

BareClient::~BareClient() {
    close(m_fd);
}

// A short write continues from where it stopped. The bytes are counted only once all are written,
// so a failed call adds nothing.
bool BareClient::Send(const uint8_t* bytes, std::size_t count) {
    std::size_t done = 0;
    while (done < count) {
        const ssize_t n = write(m_fd, bytes + done, count - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    m_bytes += count;
    return true;
}

// The time-out starts anew with every poll, so a slow sender can stretch the whole call well
// beyond timeoutMs. On failure, into may already hold part of the data.
bool BareClient::Receive(uint8_t* into, unsigned count, int timeoutMs) {
    unsigned got = 0;
    while (got < count) {
        pollfd p{m_fd, POLLIN, 0};
        const int rc = poll(&p, 1, timeoutMs);
        if (rc < 0 && errno == EINTR)
            continue;
        if (rc <= 0 || !(p.revents & POLLIN))
            return false;
        const ssize_t n = read(m_fd, into + got, count - got);
        if (n <= 0)
            return false;
        got += static_cast<unsigned>(n);
    }
    m_bytes += count;
    return true;
}

void BareClient::Purge() {
    tcflush(m_fd, TCOFLUSH);
    tcflush(m_fd, TCIFLUSH);
}

bool BareClient::Command(uint8_t code, std::initializer_list<uint8_t> parameters) {
    uint8_t frame[16] = {0x57, 0xAB, code};
    // The two lead bytes and the code leave room for 13 parameters; further ones are not sent.
    const std::size_t count = std::min<std::size_t>(parameters.size(), sizeof frame - 3);
    std::copy_n(parameters.begin(), count, frame + 3);
    return Send(frame, 3 + count);
}

bool BareClient::Complete(uint8_t& status) {
    uint8_t completion = 0;
    // The order matters: the completion byte has to be taken off the line first, or it would be
    // read as the status.
    return ReceiveByte(completion) && Command(0x22) && ReceiveByte(status);
}

bool BareClient::ReadFile(uint8_t* buffer, uint32_t count, uint8_t& status) {
    return Transfer(*this, kReadSteps, count, status,
                    [&](uint32_t at, uint8_t length) { return Receive(buffer + at, length); });
}

bool BareClient::WriteFile(const uint8_t* data, uint32_t count, uint8_t& status) {
    // The other side sets each chunk's length, so data goes out in the pieces it asks for, at the
    // offset reached so far.
    return Transfer(*this, kWriteSteps, count, status, [&](uint32_t at, uint8_t length) {
        return length == 0 || Send(data + at, length);
    });
}
