// SPDX-License-Identifier: MIT
// xq520ctl prints what a chip says, but never passes on a control character from it: a device
// (or whatever sits on the line) must not be able to drive the user's terminal.
#include "CtlProcess.h"
#include "Pty.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

namespace {

using Bytes = std::vector<uint8_t>;
using namespace std::chrono_literals;

constexpr int kCom = 9;

// The chip's side of disk-ready, its identification holding an erase-screen sequence (ESC [2J)
// in the vendor and a colour sequence started by CSI U+009B (C2 9B in the UTF-8 locale the tests
// run in) in the product.
void AnswerDiskReady(const Pty& chip) {
    Bytes block = {0x00, 0x80, 0x02, 0x02, 31, 0x00, 0x00, 0x00};
    const std::string fields = std::string("X\x1B[2J   ") +
                               "\xC2\x9B"
                               "31mDISK       " +
                               "1.00";
    block.insert(block.end(), fields.begin(), fields.end());
    const std::vector<std::pair<uint8_t, Bytes>> steps = {
        {0x31, {0x14}},                                    // CheckDiskReady: its completion
        {0x22, {0x14}},                                    // the status step
        {0x27, Bytes{static_cast<uint8_t>(block.size())}}, // ReadData: the length, then the block
    };
    for (const auto& [code, reply] : steps) {
        const Bytes frame = chip.Receive(3, 5s);
        if (frame != Bytes{0x57, 0xAB, code})
            return; // the program's output tells what went wrong
        chip.Send(reply);
    }
    chip.Send(block);
}

TEST(CtlChipText, DiskReadyCarriesNoEscapeSequenceToTheTerminal) {
    ScopedConfigHome home;
    const struct {
        const char* name;
        std::vector<std::string> args;
        std::string shown; // the identification as it must come out
    } cases[] = {
        {"text", {"disk-ready"}, "X.[2J    .31mDISK        1.00"},
        {"json", {"--json", "disk-ready"}, "X\\u001b[2J    \\u009b31mDISK        1.00"},
    };
    for (const auto& c : cases) {
        Pty chip;
        home.MapCom(kCom, chip.SlavePath());
        std::thread answer(AnswerDiskReady, std::cref(chip));
        std::vector<std::string> args = {"--port", "COM" + std::to_string(kCom)};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const CtlResult r = RunCtl(args);
        answer.join();
        EXPECT_EQ(r.exit, 0) << c.name << ": " << r.err;
        EXPECT_NE(r.out.find(c.shown), std::string::npos) << c.name << ": " << r.out;
        EXPECT_EQ(r.out.find('\x1B'), std::string::npos) << c.name << ": ESC in " << r.out;
        EXPECT_EQ(r.out.find("\xC2\x9B"), std::string::npos) << c.name << ": CSI in " << r.out;
        EXPECT_EQ(r.out.find('\x9B'), std::string::npos) << c.name << ": CSI in " << r.out;
    }
}

} // namespace
