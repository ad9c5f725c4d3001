// SPDX-License-Identifier: MIT
// The chip behaviours every exchange is tested against, one table, and the checks that run it:
// through ChipLink (tests/chip) and through the C core itself (tests/core).
#pragma once

#include "ChipOps.h"
#include "ScriptedPort.h"

#include <gtest/gtest.h>

namespace chiptest {

// Replays a table of chip conversations on a ScriptedPort and compares the port's transcript, the
// result and the out-values with what each row expects. CheckCallsAndResult runs one row as it
// stands. The short-read, short-write and failing-call checks first run a row undisturbed, then
// repeat it on a fresh port once for each call they can disturb, and measure the repeat against
// the first transcript. The Via argument picks the route to the code under test, so both routes
// answer to the same rows. S marks a place in a script where the chip stays silent.
constexpr int S = ScriptedPort::kSilence;

// Rows are filled by position, so a new field belongs at the end with a default, or every row has
// to change. The chip's side is held as int rather than uint8_t because a script mixes bytes with
// the silence marker.
struct Exchange {
    const char* name;
    Op op;
    std::vector<int> chip;       // what the chip sends
    std::string line;            // the calls expected, as ScriptedPort::Transcript writes them
    bool ok;                     // expected result
    std::string out;             // expected out-values
    bool comparesWrites = false; // short writes end it (the status step's never do)
    // Counted from 0 over the reads alone. In SetChipMode05 the value 1 names the second R1, which
    // may come back empty while the operation still succeeds; the default -1 matches no read.
    int lenientRead = -1;        // index among the reads whose count is not compared
    std::vector<uint8_t> waiting = {}; // already in the input before the operation
};

// Cases print as their names in test listings and failures.
inline void PrintTo(const Exchange& row, std::ostream* os) {
    *os << row.name;
}

// Each char is widened to int, so one above 0x7F would come out negative where char is signed; the
// texts used here stay below that.
inline std::vector<int> Bytes(const std::string& text) {
    return {text.begin(), text.end()};
}

// Lets a row put a length byte in front of a block, as in {36} + kBlock36. Both operands are std
// types, so argument-dependent lookup does not find this operator; the caller must be in this
// namespace or have its names in view.
inline std::vector<int> operator+(std::vector<int> a, const std::vector<int>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Fields of 8, 8, 16 and 4 bytes, 36 in all. The first 8 do not show in the expected text, and the
// other three are joined by single spaces. Cut to 20 bytes, the block leaves "XQSIM   ", "VIRT"
// and an empty last field, hence "XQSIM    VIRT " in that row. It must stay above kExchanges,
// whose initialisers read it.
const std::vector<int> kBlock36 =
    Bytes(std::string(8, '\x01') + "XQSIM   " + "VIRTUAL DISK    " + "1.00");

// In a line, brackets hold one write and Rn is a read asking for n bytes. ReadOneChunk shows the
// loop: AA answers the count, status 1D announces data, 4 is the chunk length, four bytes follow,
// AA answers 57 AB 3B, and status 14 ends it. A chunk of 6 with room for 4 is still read as R6,
// which keeps later replies in step, and only 4 bytes are kept. A write request larger than the
// rest ends with false before any data goes out. 65536 does not fit the two-byte count, so those
// rows expect no calls.
const Exchange kExchanges[] = {
    {"QueryVersion", VersionOp(), {0x23}, "PT PR [57 AB 01] R1", true, "0x23"},
    {"QueryVersionPurgeDropsWaitingInput",
     VersionOp(),
     {0x23},
     "PT PR [57 AB 01] R1",
     true,
     "0x23",
     false,
     -1,
     {0x42}},
    {"RunTestCommandValue0", TestCommandOp(0x00), {0xFF}, "PT PR [57 AB 06 00] R1", true, "0xff"},
    {"RunTestCommandReplyNotChecked",
     TestCommandOp(0x5A),
     {0x5A},
     "PT PR [57 AB 06 5A] R1",
     true,
     "0x5a"},
    {"SetChipMode03ReadsOneByte",
     SetModeOp(0x03),
     {0x51, 0x99, 0x99},
     "PT PR [57 AB 15 03] R1",
     true,
     "0x51"},
    {"SetChipMode06ReadsOneByte",
     SetModeOp(0x06),
     {0x5F, 0x99},
     "PT PR [57 AB 15 06] R1",
     true,
     "0x5f"},
    {"SetChipMode05",
     SetModeOp(0x05),
     {0x51, 0xAA, 0x14},
     "PT PR [57 AB 15 05] R1 R1 [57 AB 22] R1",
     true,
     "0x51",
     false,
     1},
    {"SetChipMode15",
     SetModeOp(0x15),
     {0x51, 0xAA, 0x14},
     "PT PR [57 AB 15 15] R1 R1 [57 AB 22] R1",
     true,
     "0x51",
     false,
     1},
    {"SetChipMode05CompletionMissing",
     SetModeOp(0x05),
     {0x51, S, 0x14},
     "PT PR [57 AB 15 05] R1 R1 [57 AB 22] R1",
     true,
     "0x51",
     false,
     1},
    {"QueryIntStatusNoPurge", IntStatusOp(), {0x14}, "[57 AB 22] R1", true, "0x14"},
    {"QueryIntStatusTakesWaitingByte",
     IntStatusOp(),
     {},
     "[57 AB 22] R1",
     true,
     "0x42",
     false,
     -1,
     {0x42}},
    {"QueryDiskConnection",
     DiskConnectionOp(),
     {0xAA, 0x14},
     "PT PR [57 AB 30] R1 [57 AB 22] R1",
     true,
     "0x14"},
    {"QueryDiskReady",
     DiskReadyOp(),
     {0xAA, 0x82},
     "PT PR [57 AB 31] R1 [57 AB 22] R1",
     true,
     "0x82"},
    {"ReadDiskInfoNoPurge", DiskInfoOp(), std::vector<int>{36} + kBlock36, "[57 AB 27] R1 R36",
     true, "XQSIM    VIRTUAL DISK     1.00", true},
    {"ReadDiskInfoLength40IgnoresLast4", DiskInfoOp(),
     std::vector<int>{40} + kBlock36 + Bytes("ZZZZ"), "[57 AB 27] R1 R40", true,
     "XQSIM    VIRTUAL DISK     1.00", true},
    {"ReadDiskInfoShortBlockGivesPresentFields", DiskInfoOp(),
     std::vector<int>{20} + std::vector<int>(kBlock36.begin(), kBlock36.begin() + 20),
     "[57 AB 27] R1 R20", true, "XQSIM    VIRT ", true},
    {"ReadDiskInfoLength0", DiskInfoOp(), {0}, "[57 AB 27] R1", true, "  ", true},
    {"CreateChipFile",
     CreateOp("A.TXT"),
     {0xAA, 0x14},
     "PT PR [57 AB 2F] [41 2E 54 58 54 00] [57 AB 34] R1 [57 AB 22] R1",
     true,
     "0x14",
     true},
    {"CreateChipFileEmptyName",
     CreateOp(""),
     {0xAA, 0x14},
     "PT PR [57 AB 2F] [00] [57 AB 34] R1 [57 AB 22] R1",
     true,
     "0x14",
     true},
    {"OpenChipFileEightByteName",
     OpenOp("12345678"),
     {0xAA, 0x42},
     "PT PR [57 AB 2F] [31 32 33 34 35 36 37 38 00] [57 AB 32] R1 [57 AB 22] R1",
     true,
     "0x42",
     true},
    {"SetFileOffset258",
     OffsetOp(258),
     {0xAA, 0x14},
     "PT PR [57 AB 39] [02 01 00 00] R1 [57 AB 22] R1",
     true,
     "0x14",
     true},
    {"SetFileOffsetHighBytes",
     OffsetOp(0x87654321u),
     {0xAA, 0x14},
     "PT PR [57 AB 39] [21 43 65 87] R1 [57 AB 22] R1",
     true,
     "0x14",
     true},
    {"CloseChipFile",
     CloseOp(),
     {0xAA, 0xB4},
     "PT PR [57 AB 36 01] R1 [57 AB 22] R1",
     true,
     "0xb4",
     true},
    {"ReadFirstStatusNotReady",
     ReadOp(4),
     {0xAA, 0x14},
     "PT PR [57 AB 3A] [04 00] R1 [57 AB 22] R1",
     true,
     "status=0x14 count=0 data=",
     true},
    {"ReadOneChunk",
     ReadOp(4),
     {0xAA, 0x1D, 4, 1, 2, 3, 4, 0xAA, 0x14},
     "PT PR [57 AB 3A] [04 00] R1 [57 AB 22] R1 [57 AB 27] R1 R4 [57 AB 3B] R1 [57 AB 22] R1",
     true,
     "status=0x14 count=4 data=01 02 03 04",
     true},
    {"ReadCount300",
     ReadOp(300),
     {0xAA, 0x42},
     "PT PR [57 AB 3A] [2C 01] R1 [57 AB 22] R1",
     true,
     "status=0x42 count=0 data=",
     true},
    {"ReadCount65535",
     ReadOp(65535),
     {0xAA, 0x14},
     "PT PR [57 AB 3A] [FF FF] R1 [57 AB 22] R1",
     true,
     "status=0x14 count=0 data=",
     true},
    {"ReadChunkOf0GoesOn",
     ReadOp(2),
     {0xAA, 0x1D, 0, 0xAA, 0x1D, 2, 7, 8, 0xAA, 0x14},
     "PT PR [57 AB 3A] [02 00] R1 [57 AB 22] R1 [57 AB 27] R1 [57 AB 3B] R1 [57 AB 22] R1 "
     "[57 AB 27] R1 R2 [57 AB 3B] R1 [57 AB 22] R1",
     true,
     "status=0x14 count=2 data=07 08",
     true},
    {"ReadChunkLongerThanRoomKeepsWhatFits",
     ReadOp(4),
     {0xAA, 0x1D, 6, 1, 2, 3, 4, 5, 6, 0xAA, 0x14},
     "PT PR [57 AB 3A] [04 00] R1 [57 AB 22] R1 [57 AB 27] R1 R6 [57 AB 3B] R1 [57 AB 22] R1",
     true,
     "status=0x14 count=4 data=01 02 03 04",
     true},
    {"ReadChunkWhenBufferFullIsDropped",
     ReadOp(2),
     {0xAA, 0x1D, 2, 1, 2, 0xAA, 0x1D, 3, 7, 8, 9, 0xAA, 0x14},
     "PT PR [57 AB 3A] [02 00] R1 [57 AB 22] R1 [57 AB 27] R1 R2 [57 AB 3B] R1 [57 AB 22] R1 "
     "[57 AB 27] R1 R3 [57 AB 3B] R1 [57 AB 22] R1",
     true,
     "status=0x14 count=2 data=01 02",
     true},
    {"ReadCountAbove65535Refused", ReadOp(65536), {0xAA, 0x14}, "", false, "status=0xee", true},
    {"WriteFirstStatusNotReadySendsNoData",
     WriteOp({1, 2, 3, 4}),
     {0xAA, 0x14},
     "PT PR [57 AB 3C] [04 00] R1 [57 AB 22] R1",
     true,
     "status=0x14",
     true},
    {"WriteTwoChunks",
     WriteOp({1, 2, 3, 4, 5}),
     {0xAA, 0x1E, 3, 0xAA, 0x1E, 2, 0xAA, 0x14},
     "PT PR [57 AB 3C] [05 00] R1 [57 AB 22] R1 [57 AB 2D] R1 [01 02 03] [57 AB 3D] R1 "
     "[57 AB 22] R1 [57 AB 2D] R1 [04 05] [57 AB 3D] R1 [57 AB 22] R1",
     true,
     "status=0x14",
     true},
    {"WriteCount300",
     WriteOp(std::vector<uint8_t>(300, 0x55)),
     {0xAA, 0x14},
     "PT PR [57 AB 3C] [2C 01] R1 [57 AB 22] R1",
     true,
     "status=0x14",
     true},
    {"WriteChunkOf0GoesOn",
     WriteOp({9}),
     {0xAA, 0x1E, 0, 0xAA, 0x1E, 1, 0xAA, 0x14},
     "PT PR [57 AB 3C] [01 00] R1 [57 AB 22] R1 [57 AB 2D] R1 [57 AB 3D] R1 [57 AB 22] R1 "
     "[57 AB 2D] R1 [09] [57 AB 3D] R1 [57 AB 22] R1",
     true,
     "status=0x14",
     true},
    {"WriteRequestBeyondDataEnds",
     WriteOp({1, 2, 3, 4}),
     {0xAA, 0x1E, 5},
     "PT PR [57 AB 3C] [04 00] R1 [57 AB 22] R1 [57 AB 2D] R1",
     false,
     "status=0xee",
     true},
    {"WriteRequestBeyondRestEnds",
     WriteOp({1, 2, 3, 4}),
     {0xAA, 0x1E, 3, 0xAA, 0x1E, 2},
     "PT PR [57 AB 3C] [04 00] R1 [57 AB 22] R1 [57 AB 2D] R1 [01 02 03] [57 AB 3D] R1 "
     "[57 AB 22] R1 [57 AB 2D] R1",
     false,
     "status=0xee",
     true},
    {"WriteCountAbove65535Refused",
     WriteOp(std::vector<uint8_t>(65536, 0x55)),
     {0xAA, 0x14},
     "",
     false,
     "status=0xee",
     true},
};

// Turns a script into text for failure messages: {0x51, S, 0x14} reads "51 silence 14".
inline std::string ScriptText(const std::vector<int>& script) {
    std::string text;
    for (int b : script) {
        const uint8_t byte = static_cast<uint8_t>(b);
        // The marker is looked for in b, the uncast int, and not in the byte made from it.
        text += (text.empty() ? "" : " ") + (b == S ? std::string("silence") : HexBytes(&byte, 1));
    }
    return text;
}

// Runs the row's operation against a port scripted by the row, after `setUp` has had its say.
template <typename F> Outcome RunRow(const Exchange& row, ScriptedPort& port, Via via, F setUp) {
    port.Waiting(row.waiting);
    port.Chip(row.chip);
    // Runs once the port is loaded and before the operation starts, so a caller can plant a short
    // write or a failing call at a chosen index.
    setUp(port);
    return Run(row.op, port, via);
}

// The undisturbed run, which the checks below use as their baseline.
inline Outcome RunRow(const Exchange& row, ScriptedPort& port, Via via) {
    return RunRow(row, port, via, [](ScriptedPort&) {});
}

// The row's calls, result and out-values.
inline void CheckCallsAndResult(const Exchange& row, Via via) {
    ScriptedPort port;
    const Outcome outcome = RunRow(row, port, via);
    // All three comparisons are EXPECT, so wrong calls do not hide a wrong result or out-value in
    // the same row.
    EXPECT_EQ(port.Transcript(), row.line) << "chip sent: " << ScriptText(row.chip);
    EXPECT_EQ(outcome.ok, row.ok) << "chip sent: " << ScriptText(row.chip);
    EXPECT_EQ(outcome.out, row.out) << "chip sent: " << ScriptText(row.chip);
}

// For every read of every exchange that runs to its end, the chip answers one byte fewer there and
// nothing after: the operation ends with false at that read, sends nothing more and leaves its
// out-values alone.
inline void CheckShortReads(Via via) {
    for (const Exchange& row : kExchanges) {
        // A row that already ends with false could not show that the cut was what ended it.
        if (!row.ok)
            continue;
        // The undisturbed run supplies both the list of reads to cut and the bytes each of them
        // received.
        ScriptedPort full;
        RunRow(row, full, via);
        const auto& calls = full.Calls();
        std::vector<int> before; // what the chip sent for the reads before the one cut short
        // Raised before it is used, so the first read has index 0, the same numbering as
        // lenientRead.
        int readIndex = -1;
        for (std::size_t i = 0; i < calls.size(); ++i) {
            const auto& call = calls[i];
            if (call.kind != ScriptedPort::Call::kRead)
                continue;
            ++readIndex;
            // A read served from input already waiting cannot be cut by the chip.
            if (readIndex != row.lenientRead && call.got == call.asked && !call.fromChip.empty()) {
                // Everything sent for earlier reads, then this read's bytes without the last one.
                // Cutting the R4 of ReadOneChunk gives AA 1D 04 01 02 03; cutting an R1 adds
                // nothing. The test above for an empty fromChip is what makes end() - 1 valid.
                std::vector<int> script = before;
                script.insert(script.end(), call.fromChip.begin(), call.fromChip.end() - 1);
                ScriptedPort port;
                port.Waiting(row.waiting);
                port.Chip(script);
                const Outcome outcome = Run(row.op, port, via);
                // One test runs through all rows and cuts, so the message has to name the row, the
                // call and the script.
                const std::string context = std::string(row.name) + ", cut at call " +
                                            std::to_string(i) + " (R" + std::to_string(call.asked) +
                                            "), chip sent: " + ScriptText(script);
                EXPECT_FALSE(outcome.ok) << context;
                EXPECT_EQ(outcome.out, row.op.untouched) << context;
                // The first i + 1 calls, so the cut read itself must be the last thing the
                // operation did.
                EXPECT_EQ(port.Transcript(), full.Transcript(i + 1)) << context;
            }
            // Done for reads that were not cut as well, since a later cut needs the whole
            // conversation up to it.
            before.insert(before.end(), call.fromChip.begin(), call.fromChip.end());
            // A read that came up short in the full run had met silence. The marker holds that
            // place, so bytes added later are not handed to the earlier read: at the last read of
            // SetChipMode05CompletionMissing, before holds 51, S.
            if (call.got < call.asked)
                before.push_back(S);
        }
    }
}

// For every write: where the operation compares the count, one byte short ends it there with
// false; elsewhere (the frames of the single-byte queries, every status step) it changes nothing.
inline void CheckShortWrites(Via via) {
    for (const Exchange& row : kExchanges) {
        if (!row.ok)
            continue;
        ScriptedPort full;
        const Outcome fullOutcome = RunRow(row, full, via);
        const auto& calls = full.Calls();
        std::size_t writeIndex = 0;
        for (std::size_t i = 0; i < calls.size(); ++i) {
            if (calls[i].kind != ScriptedPort::Call::kWrite)
                continue;
            // Recognised by its whole content, because the status frame also occurs inside rows
            // whose other writes are compared.
            const bool statusStep = calls[i].bytes == std::vector<uint8_t>{0x57, 0xAB, 0x22};
            const bool compared = row.comparesWrites && !statusStep;
            ScriptedPort port;
            // Reports one byte less than was asked: 2 for [57 AB 22], 0 for a lone [00]. The
            // writes in the table hold at least one byte, so the subtraction does not wrap.
            const unsigned moved = static_cast<unsigned>(calls[i].bytes.size()) - 1;
            // ShortWrite counts writes and not calls, so it gets writeIndex and not i: in a line
            // that opens with PT PR, call 2 is write 0. The chip's script stays whole, which
            // leaves the short count as the only disturbance.
            const Outcome outcome =
                RunRow(row, port, via, [&](ScriptedPort& p) { p.ShortWrite(writeIndex, moved); });
            const std::string context = std::string(row.name) + ", write " +
                                        ScriptedPort::Render(calls[i]) + " moved " +
                                        std::to_string(moved) + (compared ? " (compared)" : "");
            if (compared) {
                EXPECT_FALSE(outcome.ok) << context;
                EXPECT_EQ(outcome.out, row.op.untouched) << context;
                // The short write must be the last call, with no read or status step after it.
                EXPECT_EQ(port.Transcript(), full.Transcript(i + 1)) << context;
            } else {
                EXPECT_TRUE(outcome.ok) << context;
                // Measured against the undisturbed run, so the short count must leave no trace in
                // the values or in the calls that follow.
                EXPECT_EQ(outcome.out, fullOutcome.out) << context;
                EXPECT_EQ(port.Transcript(), full.Transcript()) << context;
            }
            // Raised after use and for writes alone, which keeps it in step with the port's own
            // count.
            ++writeIndex;
        }
    }
}

// A failing system call at any point passes through unchanged and nothing more is tried.
inline void CheckFailingCalls(Via via) {
    // Rows that expect false take part too, since a failing call must raise whatever the result
    // would have been. A refused row makes no calls, and the inner loop passes over it.
    for (const Exchange& row : kExchanges) {
        ScriptedPort full;
        RunRow(row, full, via);
        for (std::size_t i = 0; i < full.Calls().size(); ++i) {
            ScriptedPort port;
            const std::string context = std::string(row.name) + ", failing call " +
                                        std::to_string(i) + " of " + full.Transcript();
            try {
                RunRow(row, port, via, [i](ScriptedPort& p) { p.FailAtCall(i); });
                // Reached when the operation swallowed the failure and returned normally.
                ADD_FAILURE() << "no exception; " << context;
            } catch (const CSerialException& e) {
                // Code and text are both compared, so an exception caught and replaced by another
                // on the way would show up.
                EXPECT_EQ(e.GetErrorCode(), ScriptedPort::kFailCode) << context;
                EXPECT_EQ(e.GetErrorMessage(), ScriptedPort::kFailText) << context;
            }
            // The first i calls and not i + 1, as in the checks above: the transcript is expected
            // to stop before the call that failed.
            EXPECT_EQ(port.Transcript(), full.Transcript(i)) << context;
        }
    }
}

// The real port class, never opened: every operation that touches the port raises.
inline void CheckClosedPortRaises(Via via) {
    for (const Exchange& row : kExchanges) {
        // An empty line marks a row refused before the port is touched, so there is no exception
        // to wait for.
        if (row.line.empty())
            continue;
        // A new port for each row, so no state is carried over from the operation before.
        CSerialPort port;
        EXPECT_THROW(Run(row.op, port, via), CSerialException) << row.name;
    }
}

} // namespace chiptest
