// SPDX-License-Identifier: MIT
// The byte-mode file transfers: the chip leads, chunk by chunk, until its status leaves ready.
#include "ChipLink.h"

#include "Frame.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace ChipLink {

using namespace Frame;

namespace {

// The chip takes a 16-bit count. A larger request would go out cut to its low bits and the chip
// would move a different amount than the caller asked for, so it is refused before anything is
// sent.
constexpr uint32_t kMaxCount = 0xFFFF;

bool SendCountCommand(CSerialPort& port, Command code, uint32_t count) {
    if (!SendCommand(port, code))
        return false;
    const uint8_t bytes[] = {static_cast<uint8_t>(count), static_cast<uint8_t>(count >> 8)};
    return Send(port, bytes, sizeof bytes);
}

} // namespace

bool ReadFileBytes(CSerialPort& port, uint8_t* buffer, uint32_t& count, uint8_t& status) {
    if (count > kMaxCount)
        return false;
    const uint32_t room = count;
    Purge(port);
    if (!SendCountCommand(port, kByteRead, count))
        return false;
    count = 0;
    uint8_t completion = 0;
    if (!ReadByte(port, completion))
        return false;

    uint8_t current = 0;
    for (;;) {
        if (!QueryIntStatus(port, current))
            return false;
        if (current != Status::kReadReady)
            break;
        if (!SendCommand(port, kReadData))
            return false;
        uint8_t length = 0;
        if (!ReadByte(port, length))
            return false;
        // The whole chunk comes off the line even when the chip sends more than the buffer has
        // room for, so the next exchange starts clean; only what fits is kept and counted.
        std::array<uint8_t, 255> chunk;
        if (length > 0 && port.Read(chunk.data(), length) != length)
            return false;
        const uint32_t kept = std::min<uint32_t>(length, room - count);
        if (kept > 0)
            std::memcpy(buffer + count, chunk.data(), kept);
        count += kept;
        TransferObserver::Tell(kept);
        if (!SendCommand(port, kByteReadNext))
            return false;
        if (!ReadByte(port, completion))
            return false;
    }
    status = current;
    return true;
}

bool WriteFileBytes(CSerialPort& port, const uint8_t* data, uint32_t count, uint8_t& status) {
    if (count > kMaxCount)
        return false;
    Purge(port);
    if (!SendCountCommand(port, kByteWrite, count))
        return false;
    uint8_t completion = 0;
    if (!ReadByte(port, completion))
        return false;

    uint32_t sent = 0;
    uint8_t current = 0;
    for (;;) {
        if (!QueryIntStatus(port, current))
            return false;
        if (current != Status::kWriteReady)
            break;
        if (!SendCommand(port, kRequestWriteData))
            return false;
        uint8_t length = 0;
        if (!ReadByte(port, length))
            return false;
        // Asked for more than is left: there is nothing of the caller's to fill it with.
        if (length > count - sent)
            return false;
        if (length > 0 && !Send(port, data + sent, length))
            return false;
        sent += length;
        if (!SendCommand(port, kByteWriteNext))
            return false;
        if (!ReadByte(port, completion))
            return false;
        TransferObserver::Tell(length);
    }
    status = current;
    return true;
}

namespace {
thread_local TransferObserver* t_observer = nullptr;
} // namespace

TransferObserver::TransferObserver(std::function<void(uint32_t)> onChunk)
    : m_onChunk(std::move(onChunk)), m_outer(t_observer) {
    t_observer = this;
}

TransferObserver::~TransferObserver() {
    t_observer = m_outer;
}

void TransferObserver::Tell(uint32_t bytes) {
    if (t_observer != nullptr && bytes > 0 && t_observer->m_onChunk)
        t_observer->m_onChunk(bytes);
}

} // namespace ChipLink
