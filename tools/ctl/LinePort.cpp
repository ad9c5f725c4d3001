// SPDX-License-Identifier: MIT
// LinePort's reading of the line: the trace, and the chunk the chip may be owed.
#include "LinePort.h"

#include "ChipProtocol.h"
#include "Platform.h"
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

void LinePort::OnLine(const LineEntry& entry) {
    if (entry.kind == LineEntry::Kind::Write)
        Wrote(entry);
    else if (!entry.failed) // a read that failed brought nothing
        ReadBack(entry);
}

void LinePort::TraceBytes(Clock::time_point at, char direction, const uint8_t* bytes,
                          unsigned count, const char* note) {
    const double ms = std::chrono::duration<double, std::milli>(at - m_start).count();
    char head[32];
    std::snprintf(head, sizeof head, "%8.3f %c ", ms, direction);
    std::string line = head;
    FormatTraceBytes(bytes, count, 11, note != nullptr ? note : "", line); // under "%8.3f %c "
    line += '\n';
    Platform::Write(m_trace, line);
}

// A write's bytes are traced even when the line refused them: they are what the program sent.
void LinePort::Wrote(const LineEntry& entry) {
    const uint8_t* bytes = entry.bytes;
    const unsigned count = entry.count;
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
        TraceBytes(entry.at, '>', bytes, count, note);
    if (before == Expect::WriteChunk)
        m_expect = Expect::Nothing;
}

void LinePort::ReadBack(const LineEntry& entry) {
    const uint8_t* bytes = entry.bytes;
    const unsigned got = entry.count;
    const unsigned count = entry.asked;
    if (m_trace != nullptr) {
        char note[64] = "";
        if (got < count)
            std::snprintf(note, sizeof note, "(%u of %u bytes: time-out)", got, count);
        TraceBytes(entry.at, '<', bytes, got, note);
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
}
