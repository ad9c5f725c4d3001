// SPDX-License-Identifier: MIT
// Fuzz target: each ChipLink operation against chip replies taken from the input, served by a port
// that also cuts reads and writes short and fails system calls where the input says so.
//
// Checks beyond the sanitizers: out-values untouched on false; a transfer never moves more than
// its count, writes the caller's bytes in order, and keeps exactly the chunk bytes that fit;
// nothing goes out for a count the chip cannot be told.
#include "ChipLink.h"
#include "SerialLine.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// What the operation did, call by call, printed when a check fails.
std::string g_transcript;

void Note(const char* kind, const void* data, unsigned count, unsigned done) {
    char cell[32];
    std::snprintf(cell, sizeof cell, " %s%u/%u", kind, done, count);
    g_transcript += cell;
    const auto* bytes = static_cast<const uint8_t*>(data);
    for (unsigned i = 0; i < done && i < 8; ++i) {
        std::snprintf(cell, sizeof cell, "%c%02X", i == 0 ? '[' : ' ', bytes[i]);
        g_transcript += cell;
    }
    g_transcript += done > 8 ? " ..]" : done > 0 ? "]" : "";
}

void Check(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "chiplink_fuzz: %s\ncalls:%s\n", what, g_transcript.c_str());
        std::abort();
    }
}

// Control bytes come from the input's end, reply bytes from its front (FuzzedDataProvider's
// split). An input that has run out gives full writes and empty reads: a chip gone silent.
class FuzzLine : public SerialLine {
public:
    explicit FuzzLine(FuzzedDataProvider& in) : m_in(in) {}

    SerialTimeouts GetTimeouts() override { return SerialTimeouts{}; }
    void SetTimeouts(const SerialTimeouts&) override {}

    void Purge(unsigned flags) override {
        ++m_calls;
        Check(flags == kPurgeTxClear || flags == kPurgeRxClear, "purge flags");
        g_transcript += flags == kPurgeTxClear ? " PT" : " PR";
        MaybeFail();
    }

    unsigned Write(const void* data, unsigned count) override {
        ++m_calls;
        MaybeFail();
        // A copy touches every byte, so a pointer past the caller's buffer shows.
        const auto* bytes = static_cast<const uint8_t*>(data);
        std::vector<uint8_t> sent(bytes, bytes + count);
        if (m_expectData) {
            m_expectData = false;
            m_dataWrites.push_back(sent);
        }
        const int previous = m_lastCode;
        if (count >= 3 && sent[0] == 0x57 && sent[1] == 0xAB)
            m_lastCode = sent[2];
        else
            m_lastCode = -1;
        m_lengthNext =
            m_lastCode == ChipLink::kReadData || m_lastCode == ChipLink::kRequestWriteData;
        const unsigned done =
            m_in.ConsumeIntegral<uint8_t>() == 1 ? m_in.ConsumeIntegralInRange(0u, count) : count;
        Note("W", data, count, done);
        if (previous == ChipLink::kByteRead && done == count)
            m_countSent = true;
        return done;
    }

    unsigned Read(void* data, unsigned count) override {
        ++m_calls;
        MaybeFail();
        unsigned give = count;
        if (m_in.ConsumeIntegral<uint8_t>() == 1 && count > 0)
            give = m_in.ConsumeIntegralInRange(0u, count - 1); // the time-out comes first
        const std::vector<uint8_t> bytes = m_in.ConsumeBytes<uint8_t>(give);
        if (!bytes.empty())
            std::memcpy(data, bytes.data(), bytes.size());
        const auto got = static_cast<unsigned>(bytes.size());
        Note("R", data, count, got);

        if (m_chunkNext) { // the data of a ReadData reply
            m_chunkNext = false;
            m_chunks.push_back({bytes, got == count});
        }
        if (m_lengthNext) {
            m_lengthNext = false;
            if (got == 1 && m_lastCode == ChipLink::kReadData)
                m_chunkNext = bytes[0] > 0;
            if (got == 1 && m_lastCode == ChipLink::kRequestWriteData)
                m_expectData = bytes[0] > 0;
            if (got == 1 && m_lastCode == ChipLink::kReadData && bytes[0] == 0)
                m_chunks.push_back({{}, true});
        }
        return got;
    }

    struct Chunk {
        std::vector<uint8_t> bytes;
        bool whole;
    };
    std::vector<Chunk> m_chunks;                    // ReadData replies, as served
    std::vector<std::vector<uint8_t>> m_dataWrites; // writes after a RequestWriteData length
    bool m_countSent = false;                       // ByteRead's count went out whole
    unsigned long m_calls = 0;

private:
    void MaybeFail() {
        if (m_in.ConsumeIntegral<uint8_t>() != 2)
            return;
        g_transcript += " raise";
        throw CSerialException(EIO, L"Input/output error");
    }

    FuzzedDataProvider& m_in;
    int m_lastCode = -1;
    bool m_lengthNext = false;
    bool m_chunkNext = false;
    bool m_expectData = false;
};

void FuzzReadFileBytes(FuzzedDataProvider& in, CSerialPort& port, const FuzzLine& line) {
    const uint32_t asked = in.ConsumeIntegralInRange<uint32_t>(0, 70000);
    // Exactly the room asked for, on the heap, so a byte past it is a sanitizer report.
    std::unique_ptr<uint8_t[]> buffer(new uint8_t[std::max<uint32_t>(asked, 1)]);
    uint32_t count = asked;
    uint8_t status = 0x5A;
    bool ok = false;
    try {
        ok = ChipLink::ReadFileBytes(port, buffer.get(), count, status);
    } catch (const CSerialException&) {
    }
    if (asked > 0xFFFF) {
        Check(!ok && count == asked && line.m_calls == 0, "a count above 65535 went out");
        return;
    }
    Check(ok ? status != ChipLink::Status::kReadReady : status == 0x5A, "read status");
    if (!line.m_countSent) {
        Check(count == asked, "read count changed before the request went out");
        return;
    }
    Check(count <= asked, "read count above the request");
    // The buffer holds the whole chunks in order, each cut to the room left.
    std::vector<uint8_t> expected;
    for (const FuzzLine::Chunk& c : line.m_chunks) {
        if (!c.whole)
            break;
        const std::size_t keep = std::min<std::size_t>(c.bytes.size(), asked - expected.size());
        expected.insert(expected.end(), c.bytes.begin(), c.bytes.begin() + static_cast<long>(keep));
    }
    Check(count <= expected.size(), "read count beyond the chunks received");
    Check(std::equal(buffer.get(), buffer.get() + count, expected.begin()), "read bytes");
}

void FuzzWriteFileBytes(FuzzedDataProvider& in, CSerialPort& port, const FuzzLine& line) {
    const uint32_t count = in.ConsumeIntegralInRange<uint32_t>(0, 70000);
    std::unique_ptr<uint8_t[]> data(new uint8_t[std::max<uint32_t>(count, 1)]);
    for (uint32_t i = 0; i < count; ++i)
        data[i] = static_cast<uint8_t>(i * 31 + 7);
    uint8_t status = 0x5A;
    bool ok = false;
    try {
        ok = ChipLink::WriteFileBytes(port, data.get(), count, status);
    } catch (const CSerialException&) {
    }
    if (count > 0xFFFF) {
        Check(!ok && line.m_calls == 0, "a count above 65535 went out");
        return;
    }
    Check(ok ? status != ChipLink::Status::kWriteReady : status == 0x5A, "write status");
    uint32_t sent = 0;
    for (const std::vector<uint8_t>& w : line.m_dataWrites) {
        Check(w.size() <= count - sent, "wrote more than the count");
        Check(std::equal(w.begin(), w.end(), data.get() + sent), "wrote the wrong bytes");
        sent += static_cast<uint32_t>(w.size());
    }
}

// The single-step operations: on false (or a raised exception) the out-value keeps what it had.
void FuzzSingleStep(int op, FuzzedDataProvider& in, CSerialPort& port) {
    const uint8_t before = in.ConsumeIntegral<uint8_t>();
    const uint8_t parameter = in.ConsumeIntegral<uint8_t>();
    uint8_t out = before;
    std::wstring text = L"unchanged";
    const std::string name = in.ConsumeRandomLengthString(300);
    bool ok = false;
    try {
        using namespace ChipLink;
        switch (op) {
        case 0:
            ok = QueryVersion(port, out);
            break;
        case 1:
            ok = RunTestCommand(port, parameter, out);
            break;
        case 2:
            ok = SetChipMode(port, parameter, out);
            break;
        case 3:
            ok = QueryIntStatus(port, out);
            break;
        case 4:
            ok = QueryDiskConnection(port, out);
            break;
        case 5:
            ok = QueryDiskReady(port, out);
            break;
        case 6:
            ok = ReadDiskInfo(port, text);
            break;
        case 7:
            ok = CreateChipFile(port, name, out);
            break;
        case 8:
            ok = OpenChipFile(port, name, out);
            break;
        case 9:
            ok = SetFileOffset(port, in.ConsumeIntegral<uint32_t>(), out);
            break;
        case 10:
            ok = CloseChipFile(port, out);
            break;
        }
    } catch (const CSerialException&) {
        ok = false;
    }
    if (!ok) {
        Check(out == before, "out-value written on false");
        Check(text == L"unchanged", "disk text written on false");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    auto owned = std::make_unique<FuzzLine>(in);
    const FuzzLine& line = *owned;
    CSerialPort port;
    port.OpenLine(std::move(owned), "fuzz");
    g_transcript.clear();
    const int op = in.ConsumeIntegralInRange(0, 12);
    if (op == 11)
        FuzzReadFileBytes(in, port, line);
    else if (op == 12)
        FuzzWriteFileBytes(in, port, line);
    else
        FuzzSingleStep(op, in, port);
    return 0;
}
