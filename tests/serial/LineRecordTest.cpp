// SPDX-License-Identifier: MIT
// The port's record of its line: what each reader is handed for writes and reads, failed ones
// too, across reopening, over a line of the test's own.
#include "SerialLine.h"
#include "SerialPort.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Moves at most `moves` bytes of a write, reads back what was written, and fails on request.
class LoopLine final : public SerialLine {
public:
    // The flag is the test's own, held by reference, so it can still be switched after the port
    // has taken the line over. It must outlive the line.
    explicit LoopLine(bool& fail) : m_fail(fail) {}
    SerialTimeouts GetTimeouts() override { return {}; }
    void SetTimeouts(const SerialTimeouts&) override {}
    void Purge(unsigned) override {}
    unsigned Write(const void* data, unsigned count) override {
        // Checked before anything moves, so a failing call leaves the loop's bytes as they were.
        Fail();
        const auto* bytes = static_cast<const uint8_t*>(data);
        // The cap makes the count done differ from the count asked: a write of 3 moves 2, a write
        // of 1 moves 1.
        const unsigned moved = std::min(count, 2u);
        m_loop.insert(m_loop.end(), bytes, bytes + moved);
        return moved;
    }
    unsigned Read(void* data, unsigned count) override {
        Fail();
        // An empty loop gives 0 at once; this line never waits for bytes.
        const unsigned got = std::min<unsigned>(count, static_cast<unsigned>(m_loop.size()));
        std::copy(m_loop.begin(), m_loop.begin() + got, static_cast<uint8_t*>(data));
        m_loop.erase(m_loop.begin(), m_loop.begin() + got);
        return got;
    }

private:
    void Fail() const {
        if (m_fail)
            throw CSerialException(EIO, L"Input/output error");
    }
    bool& m_fail;
    std::vector<uint8_t> m_loop;
};

// Each entry as text: "W 01 02 03 (3 asked, 2 done)", "R 01 02 (4 asked, 2 done)", "failed".
class Transcript final : public LineRecord::Reader {
public:
    void OnLine(const LineEntry& e) override {
        std::string line = e.kind == LineEntry::Kind::Write ? "W" : "R";
        // Prints e.count bytes, which need not equal asked or done. Values come out in plain
        // decimal, without padding.
        for (unsigned i = 0; i < e.count; ++i)
            line += " " + std::to_string(e.bytes[i]);
        line += " (" + std::to_string(e.asked) + " asked, " + std::to_string(e.done) + " done)";
        if (e.failed)
            line += " failed";
        lines.push_back(line);
        // Kept apart from the text so that lines compare exactly; the two vectors share their
        // indexes.
        times.push_back(e.at);
    }
    std::vector<std::string> lines;
    std::vector<Clock::time_point> times;
};

TEST(LineRecord, EveryReaderGetsEachCallWithItsBytesAndTime) {
    bool fail = false;
    CSerialPort port;
    port.OpenLine(std::make_unique<LoopLine>(fail), "loop");
    Transcript first, second;
    port.Record().Attach(first);
    port.Record().Attach(second);

    // Taken from the same steady clock as the entries' times, so before and after must enclose all
    // of them.
    const Clock::time_point before = Clock::now();
    const uint8_t out[] = {1, 2, 3};
    EXPECT_EQ(port.Write(out, 3), 2u);
    uint8_t in[4] = {};
    EXPECT_EQ(port.Read(in, 4), 2u);
    // The line already belongs to the port; its reference to this flag makes the next calls throw.
    fail = true;
    EXPECT_THROW(port.Write(out, 1), CSerialException);
    EXPECT_THROW(port.Read(in, 4), CSerialException);
    const Clock::time_point after = Clock::now();

    // A write lists every byte asked, even the 3 that did not move, while a read lists only what
    // came. A failed write therefore still shows its byte and a failed read shows none, and both
    // entries arrive although the calls throw.
    const std::vector<std::string> expected = {
        "W 1 2 3 (3 asked, 2 done)",
        "R 1 2 (4 asked, 2 done)",
        "W 1 (1 asked, 0 done) failed",
        "R (4 asked, 0 done) failed",
    };
    EXPECT_EQ(first.lines, expected);
    EXPECT_EQ(second.lines, expected);
    // Entries must also be in time order; the first has no predecessor to compare with.
    for (std::size_t i = 0; i < first.times.size(); ++i) {
        EXPECT_LE(before, first.times[i]);
        EXPECT_LE(first.times[i], after);
        if (i > 0) {
            EXPECT_LE(first.times[i - 1], first.times[i]);
        }
    }
}

TEST(LineRecord, OutlivesReopeningAndStopsForADetachedReader) {
    bool fail = false;
    CSerialPort port;
    Transcript reader;
    // Attached before any line is open: the record belongs to the port, so the reader stays
    // attached through Close and the second OpenLine.
    port.Record().Attach(reader);
    const uint8_t byte = 7;
    port.OpenLine(std::make_unique<LoopLine>(fail), "loop");
    port.Write(&byte, 1);
    port.Close();
    EXPECT_THROW(port.Write(&byte, 1), CSerialException); // closed: nothing reached a line
    // A new LoopLine with an empty loop; the reader is not attached again.
    port.OpenLine(std::make_unique<LoopLine>(fail), "loop");
    port.Write(&byte, 1);
    port.Record().Detach(reader);
    port.Write(&byte, 1);
    // Of four writes two are recorded, the first on each line. The one on the closed port and the
    // one after Detach leave no entry.
    EXPECT_EQ(reader.lines,
              (std::vector<std::string>{"W 7 (1 asked, 1 done)", "W 7 (1 asked, 1 done)"}));
}

} // namespace
