// SPDX-License-Identifier: MIT
// Tracing and data counting of LinePort.
#include "LinePort.h"

#include "ChipProtocol.h"
#include "TraceBytes.h"

#include <string>

namespace {

// The chip's own name of each command code, for frames after an operation's first.
const char* CommandName(uint8_t code) {
    const char* name = ChipLink::CommandName(code);
    return name != nullptr ? name : "unknown command";
}

} // namespace

void LinePort::TraceTo(std::FILE* out, Clock::time_point start) {
    m_trace = out;
    m_start = start;
}

void LinePort::BeginOperation(const char* name) {
    m_operation = name;
    m_expect = Expect::Nothing;
}

void LinePort::TraceBytes(char direction, const uint8_t* bytes, unsigned count, const char* note) {
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - m_start).count();
    char head[32];
    std::snprintf(head, sizeof head, "%8.3f %c ", ms, direction);
    std::string line = head;
    FormatTraceBytes(bytes, count, 11, note != nullptr ? note : "", line); // under "%8.3f %c "
    line += '\n';
    std::fputs(line.c_str(), m_trace);
}

unsigned LinePort::Write(const void* data, unsigned count) {
    const auto* bytes = static_cast<const uint8_t*>(data);
    const Expect before = m_expect;
    // Parameters and chunks may hold 57 AB themselves: only a write where a frame may come is one.
    const bool isFrame = before != Expect::WriteChunk && before != Expect::Parameter &&
                         count >= 3 && bytes[0] == ChipLink::kSync1 && bytes[1] == ChipLink::kSync2;
    const char* note = nullptr;
    if (isFrame) {
        const uint8_t code = bytes[2];
        note = m_operation != nullptr ? m_operation : CommandName(code);
        m_operation = nullptr;
        switch (code) {
        case ChipLink::kRequestWriteData:
            // From the moment the chip may have it, it may answer a length and wait for that
            // many bytes, whether or not its answer gets back.
            m_expect = Expect::WriteLength;
            m_chunkOwed = true;
            break;
        case ChipLink::kByteWriteNext:
            m_expect = Expect::ChunkAcknowledged;
            break;
        case ChipLink::kSetFileName:
        case ChipLink::kSetOffset:
        case ChipLink::kByteRead:
        case ChipLink::kByteWrite:
            m_expect = count == 3 ? Expect::Parameter : Expect::Nothing;
            break;
        default:
            m_expect = Expect::Nothing;
            break;
        }
    } else if (before == Expect::Parameter) {
        m_expect = Expect::Nothing;
    }
    if (m_trace != nullptr)
        TraceBytes('>', bytes, count, note);
    if (before == Expect::WriteChunk)
        m_expect = Expect::Nothing;
    return CSerialPort::Write(data, count);
}

unsigned LinePort::Read(void* data, unsigned count) {
    const unsigned got = CSerialPort::Read(data, count);
    const auto* bytes = static_cast<const uint8_t*>(data);
    if (m_trace != nullptr) {
        char note[64] = "";
        if (got < count)
            std::snprintf(note, sizeof note, "(%u of %u bytes: time-out)", got, count);
        TraceBytes('<', bytes, got, note);
    }
    // The length RequestWriteData answers: the next write is data, however it looks.
    if (m_expect == Expect::WriteLength) {
        m_expect = got == 1 && bytes[0] > 0 ? Expect::WriteChunk : Expect::Nothing;
        if (got == 1 && bytes[0] == 0)
            m_chunkOwed = false; // a chunk of nothing
    } else if (m_expect == Expect::ChunkAcknowledged && got > 0) {
        // The chip answered the command after the chunk: it had the chunk whole.
        m_expect = Expect::Nothing;
        m_chunkOwed = false;
    }
    return got;
}
