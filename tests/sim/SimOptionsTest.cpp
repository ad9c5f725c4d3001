// SPDX-License-Identifier: MIT
// The simulator's command line and its line schedule.
#include "SimOptions.h"
#include "Simulator.h"

#include <gtest/gtest.h>

using namespace xq520sim;

// Table-driven checks of ParseOptions, followed by exact-time checks of LineSchedule. Each row of
// the table gives the arguments, whether they must be accepted, and a tag that selects the field
// checks for an accepted row. The schedule test passes its own time points to Next and reads no
// clock, so its results don't depend on the machine's speed. There the order of calls matters,
// because each result builds on the one before.
struct OptionsCase {
    std::vector<const char*> args;
    bool ok;
    const char* check; // what the parsed options must show, checked below
};

TEST(SimOptions, ParsesValuesAndRefusesBadOnes) {
    const OptionsCase cases[] = {
        {{}, true, "defaults"},
        {{"--com", "3", "--disk", "/tmp/d", "--fast", "--trace"}, true, "com3"},
        {{"--com=12", "--chunk=16", "--gap=150", "--stall-after=0"}, true, "equals"},
        {{"--no-disk", "--silent", "--oversize", "--noise"}, true, "faults"},
        {{"--rfc2217", "0", "--idle-limit=1500"}, true, "idle"},
        {{"--rfc2217", "[::1]:4000", "--com", "2"}, true, "listen"},
        {{"--rfc2217", "::1:4000"}, false, ""},
        {{"--rfc2217", "70000"}, false, ""},
        {{"--with", ""}, false, ""},
        {{"--idle-limit", "-1"}, false, ""},
        {{"--idle-limit", "1.5"}, false, ""},
        {{"--com"}, false, ""},
        {{"--com", "0"}, false, ""},
        {{"--com", "256"}, false, ""}, // every program takes COM 1 to 255
        {{"--com", "255", "-V"}, true, "com255"},
        {{"--com", "3x"}, false, ""},
        {{"--chunk", "256"}, false, ""},
        {{"--chunk", "0"}, false, ""},
        {{"--gap", "-1"}, false, ""},
        {{"--stall-after", ""}, false, ""},
        {{"--disk="}, false, ""},
        {{"--fast=1"}, false, ""},
        {{"--bogus"}, false, ""},
        {{"COM3"}, false, ""},
    };
    for (const OptionsCase& c : cases) {
        // The program's name takes argv[0], so a row lists only what follows it.
        std::vector<const char*> argv = {"xq520sim"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        std::string joined;
        for (const char* a : c.args)
            joined += std::string(a) + " ";
        // Fresh for each row, so no value set by an earlier row can satisfy a later check.
        SimOptions o;
        std::string error;
        const bool ok = ParseOptions(static_cast<int>(argv.size()), argv.data(), o, error);
        EXPECT_EQ(ok, c.ok) << "args: " << joined << " error: " << error;
        // A refusal must also say why; the fields are not looked at after one.
        if (!ok) {
            EXPECT_FALSE(error.empty()) << joined;
            continue;
        }
        // A new tag in the table needs its own branch below, or its row is checked for acceptance
        // only.
        const std::string check = c.check;
        if (check == "defaults") {
            EXPECT_EQ(o.com, 1);
            EXPECT_FALSE(o.comGiven || o.rfc2217);
            EXPECT_TRUE(o.disk.empty());
            EXPECT_EQ(o.chunk, 255u);
            // -1 differs from the 0 that --stall-after=0 sets in the "equals" row.
            EXPECT_EQ(o.stallAfter, -1);
            EXPECT_FALSE(o.fast || o.noDisk || o.silent || o.oversize || o.noise || o.trace);
            EXPECT_EQ(o.idleLimitMs, 30000);
        } else if (check == "com255") {
            EXPECT_EQ(o.com, 255);
            EXPECT_TRUE(o.version);
        } else if (check == "com3") {
            EXPECT_EQ(o.com, 3);
            EXPECT_EQ(o.disk, "/tmp/d");
            EXPECT_TRUE(o.fast && o.trace);
        } else if (check == "equals") {
            EXPECT_EQ(o.com, 12);
            EXPECT_EQ(o.chunk, 16u);
            EXPECT_EQ(o.gapMs, 150u);
            EXPECT_EQ(o.stallAfter, 0);
        } else if (check == "listen") {
            EXPECT_TRUE(o.rfc2217 && o.comGiven);
            // The brackets separate the address's own colons from the port's and are dropped from
            // the host; the same address without them is refused above.
            EXPECT_EQ(o.listenHost, "::1");
            EXPECT_EQ(o.listenPort, "4000");
        } else if (check == "idle") {
            EXPECT_TRUE(o.rfc2217);
            EXPECT_EQ(o.idleLimitMs, 1500);
        } else if (check == "faults") {
            EXPECT_TRUE(o.noDisk && o.silent && o.oversize && o.noise);
        }
    }
}

TEST(LineSchedule, BytesFollowEachOtherAtTheByteTime) {
    using namespace std::chrono_literals;
    const Clock::time_point t0{};
    const auto T = LineSchedule::kByteTime;
    LineSchedule paced(true);
    // A burst seen at once crosses byte after byte, from the schedule, not from each call.
    EXPECT_EQ(paced.Next(t0), t0 + T);
    EXPECT_EQ(paced.Next(t0), t0 + 2 * T);
    // The call comes 1 us in, but the line is taken until t0 + 2T, so the byte ends one T after
    // that.
    EXPECT_EQ(paced.Next(t0 + 1us), t0 + 3 * T);
    // After a quiet spell the next byte starts when it is ready; a gap comes on top.
    EXPECT_EQ(paced.Next(t0 + 1s), t0 + 1s + T);
    // The earlier time given doesn't turn the schedule back: the last byte ended at 1s + T, then
    // come the 150 ms gap and another T.
    EXPECT_EQ(paced.Next(t0, 150ms), t0 + 1s + 150ms + 2 * T);

    LineSchedule fast(false);
    EXPECT_EQ(fast.Next(t0 + 5ms), t0 + 5ms);
    // Unpaced bytes take no time, yet the result still never falls behind the previous one, 5 ms.
    EXPECT_EQ(fast.Next(t0), t0 + 5ms);
    // The gap counts without pacing too: 5 ms + 150 ms.
    EXPECT_EQ(fast.Next(t0, 150ms), t0 + 155ms);
}
