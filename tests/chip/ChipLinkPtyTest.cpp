// SPDX-License-Identifier: MIT
// Every chip operation over the real serial layer, its bytes seen from the far end of a pty.
#include "ChipOps.h"
#include "Pty.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

using namespace ChipLink;
using namespace chiptest;
using Bytes = std::vector<uint8_t>;
using namespace std::chrono_literals;

// The chip waits for these bytes on the line, then answers with reply (nothing: it stays silent).
struct Step {
    // Its size is also the number of bytes the chip thread waits for. Writes that go out with no
    // reply between them therefore share one step, such as the name, its zero and the kFileCreate
    // frame.
    Bytes expect;
    Bytes reply;
};

// One conversation. The steps are played in order, and their expect bytes joined together must
// equal everything the operation put on the line.
struct LineCase {
    const char* name;
    Op op;
    std::vector<Step> steps;
    bool ok;
    std::string out;
    bool silence = false; // somewhere the chip does not answer: shorter time-outs keep it quick
};

// Cases print as their names in test listings and failures.
void PrintTo(const LineCase& row, std::ostream* os) {
    *os << row.name;
}

// Cmd(kTestCommand, {0xA5}) gives kSync1, kSync2, kTestCommand, A5.
Bytes Cmd(uint8_t code, Bytes parameters = {}) {
    Bytes frame{kSync1, kSync2, code};
    frame.insert(frame.end(), parameters.begin(), parameters.end());
    return frame;
}

Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Adds no terminator; rows that send a file name append Bytes{0} themselves.
Bytes Text(const std::string& text) {
    return {text.begin(), text.end()};
}

// This and kFile must stay above kCases, which copies them while it is being initialised.
const Step kStatus14{Cmd(kGetIntStatus), {0x14}};
// 300 bytes need two chunks, 255 and 45. The second starts with 255 * 13 mod 256 = 243 where the
// first starts with 0, so a chunk stored at the wrong offset is noticed.
const Bytes kFile = [] {
    Bytes data(300);
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<uint8_t>(i * 13);
    return data;
}();

// ByteOp takes a function that hands back one byte, and the lambdas fix its other arguments. In
// ReadFileBytesChunkStalls the chip announces 4 bytes and sends 2, so the result is false and the
// status keeps its starting value, printed as 0xee.
const LineCase kCases[] = {
    {"QueryVersion", ByteOp(QueryVersion), {{Cmd(kGetVersion), {0x23}}}, true, "0x23"},
    {"RunTestCommand",
     ByteOp([](CSerialPort& p, uint8_t& r) { return RunTestCommand(p, 0xA5, r); }),
     {{Cmd(kTestCommand, {0xA5}), {0x5A}}},
     true,
     "0x5a"},
    {"SetChipMode05",
     ByteOp([](CSerialPort& p, uint8_t& r) { return SetChipMode(p, 0x05, r); }),
     {{Cmd(kSetMode, {0x05}), {0x51, 0xAA}}, kStatus14},
     true,
     "0x51"},
    {"SetChipMode05CompletionMissing",
     ByteOp([](CSerialPort& p, uint8_t& r) { return SetChipMode(p, 0x05, r); }),
     {{Cmd(kSetMode, {0x05}), {0x51}}, kStatus14},
     true,
     "0x51",
     true},
    {"QueryIntStatus", ByteOp(QueryIntStatus), {kStatus14}, true, "0x14"},
    {"QueryDiskConnection",
     ByteOp(QueryDiskConnection),
     {{Cmd(kCheckDiskConnection), {0xAA}}, kStatus14},
     true,
     "0x14"},
    {"QueryDiskReady",
     ByteOp(QueryDiskReady),
     {{Cmd(kCheckDiskReady), {0xAA}}, {Cmd(kGetIntStatus), {0x82}}},
     true,
     "0x82"},
    {"ReadDiskInfo",
     DiskInfoOp(),
     {{Cmd(kReadData), Bytes{36} + Bytes(8, 0) + Text("XQSIM   VIRTUAL DISK    1.00")}},
     true,
     "XQSIM    VIRTUAL DISK     1.00"},
    {"CreateChipFile",
     ByteOp([](CSerialPort& p, uint8_t& s) { return CreateChipFile(p, "LOG.TXT", s); }),
     {{Cmd(kSetFileName) + Text("LOG.TXT") + Bytes{0} + Cmd(kFileCreate), {0xAA}}, kStatus14},
     true,
     "0x14"},
    {"OpenChipFile",
     ByteOp([](CSerialPort& p, uint8_t& s) { return OpenChipFile(p, "", s); }),
     {{Cmd(kSetFileName) + Bytes{0} + Cmd(kFileOpen), {0xAA}}, {Cmd(kGetIntStatus), {0x42}}},
     true,
     "0x42"},
    {"SetFileOffset",
     ByteOp([](CSerialPort& p, uint8_t& s) { return SetFileOffset(p, 258, s); }),
     {{Cmd(kSetOffset) + Bytes{0x02, 0x01, 0x00, 0x00}, {0xAA}}, kStatus14},
     true,
     "0x14"},
    {"CloseChipFile",
     ByteOp(CloseChipFile),
     {{Cmd(kFileClose, {0x01}), {0xAA}}, kStatus14},
     true,
     "0x14"},
    {"ReadFileBytes",
     ReadOp(300),
     {{Cmd(kByteRead) + Bytes{0x2C, 0x01}, {0xAA}},
      {Cmd(kGetIntStatus), {Status::kReadReady}},
      {Cmd(kReadData), Bytes{255} + Bytes(kFile.begin(), kFile.begin() + 255)},
      {Cmd(kByteReadNext), {0xAA}},
      {Cmd(kGetIntStatus), {Status::kReadReady}},
      {Cmd(kReadData), Bytes{45} + Bytes(kFile.begin() + 255, kFile.end())},
      {Cmd(kByteReadNext), {0xAA}},
      kStatus14},
     true,
     "status=0x14 count=300 data=" + HexBytes(kFile.data(), kFile.size())},
    {"WriteFileBytes",
     WriteOp(Text("HELLO")),
     {{Cmd(kByteWrite) + Bytes{0x05, 0x00}, {0xAA}},
      {Cmd(kGetIntStatus), {Status::kWriteReady}},
      {Cmd(kRequestWriteData), {0x05}},
      {Text("HELLO") + Cmd(kByteWriteNext), {0xAA}},
      kStatus14},
     true,
     "status=0x14"},
    {"SilentChipQueryVersion", ByteOp(QueryVersion), {{Cmd(kGetVersion), {}}}, false, "0xee", true},
    {"SilentChipCreateChipFile",
     ByteOp([](CSerialPort& p, uint8_t& s) { return CreateChipFile(p, "A", s); }),
     {{Cmd(kSetFileName) + Text("A") + Bytes{0} + Cmd(kFileCreate), {}}},
     false,
     "0xee",
     true},
    {"ReadFileBytesChunkStalls",
     ReadOp(4),
     {{Cmd(kByteRead) + Bytes{0x04, 0x00}, {0xAA}},
      {Cmd(kGetIntStatus), {Status::kReadReady}},
      {Cmd(kReadData), {0x04, 0x01, 0x02}}},
     false,
     "status=0xee",
     true},
};

class ChipLinkPtyTest : public testing::TestWithParam<LineCase> {
protected:
    void SetUp() override {
        // The mapping has to exist before Open, which is given nothing but the number.
        m_home.MapCom(7, m_pty.SlavePath());
        m_port.Open(7);
        SerialTimeouts t;
        // The interval and per-byte parts are ChipLink's own in every case; silent rows shorten
        // the constant part alone.
        t.ReadIntervalTimeout = kReadIntervalTimeout;
        t.ReadTotalTimeoutMultiplier = kReadTotalTimeoutMultiplier;
        t.ReadTotalTimeoutConstant = GetParam().silence ? 200 : kReadTotalTimeoutConstant;
        m_port.SetTimeouts(t);
    }

    // Members are destroyed in reverse order, so the port goes before the pty it is attached to,
    // and the pty before the mapping.
    ScopedConfigHome m_home;
    Pty m_pty;
    CSerialPort m_port;
};

TEST_P(ChipLinkPtyTest, BytesOnTheLine) {
    const LineCase& row = GetParam();
    Bytes expected;
    for (const Step& step : row.steps)
        expected = expected + step.expect;

    // Shared without a lock: the chip thread writes it, and this thread touches it again after
    // join.
    Bytes line;
    // The chip needs its own thread, because the operation blocks here while it waits for each
    // reply.
    std::thread chip([&] {
        for (const Step& step : row.steps) {
            const Bytes got = m_pty.Receive(step.expect.size(), 5s);
            // Kept before the length is checked, so a partial step still appears in the comparison
            // below.
            line = line + got;
            // The operation strayed from the script, so the chip stops answering and the mismatch
            // is left to the final checks.
            if (got.size() < step.expect.size())
                return;
            if (!step.reply.empty())
                m_pty.Send(step.reply);
        }
    });
    Outcome outcome{false, ""};
    // Caught here because an exception leaving the test body would destroy a thread not yet
    // joined, which ends the whole program.
    try {
        outcome = row.op.run(m_port);
    } catch (const CSerialException& e) {
        ADD_FAILURE() << "CSerialException " << e.what();
    }
    // Must come before Drain, or two threads would read the pty at once.
    chip.join();
    line = line + m_pty.Drain(50ms); // whatever the operation sent beyond the script

    EXPECT_EQ(HexBytes(line.data(), line.size()), HexBytes(expected.data(), expected.size()));
    EXPECT_EQ(outcome.ok, row.ok);
    EXPECT_EQ(outcome.out, row.out);
}

INSTANTIATE_TEST_SUITE_P(Chip, ChipLinkPtyTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<LineCase>& info) {
                             // gtest wants unique names without spaces or punctuation here, which
                             // limits what a row may be called.
                             return std::string(info.param.name);
                         });

} // namespace
