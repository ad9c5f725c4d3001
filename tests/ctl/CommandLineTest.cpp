// SPDX-License-Identifier: MIT
// xq520ctl's words: the same declarations read its command line and its script lines, and a
// script line refuses what only a command line may hold.
#include "CommandLine.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Feeds word lists to Ctl::ParseWords and checks its verdict, its error text and, for one accepted
// command line, the fields it fills. The first test runs a table in both modes, command line and
// script; the second holds the refusals of chip names to their English reasons. Each call gets
// fresh options, request and error, so no row sees what another left. Joined brackets each word,
// so a failure message shows where one word ends and the next starts.
std::string Joined(const std::vector<std::string>& words) {
    std::string text;
    for (const std::string& w : words)
        text += "[" + w + "]";
    return text;
}

TEST(CtlCommandLine, OptionsGoWhereverTheyStandAndScriptsRefuseTheRunsOwn) {
    // The place of a command's own option counts: --verify is taken after put a.txt, but refused
    // ahead of put and refused after read.
    const struct {
        std::vector<std::string> words;
        bool inScript;
        const char* error; // "" when the words are taken
    } cases[] = {
        {{"put", "a.txt", "--verify", "-p", "COM3", "\\B.TXT"}, false, ""},
        {{"--json", "-q", "read", "5", "--out=x.bin"}, false, ""},
        {{"put", "a.txt", "--verify"}, true, ""},
        {{"write", "--file", "x.bin"}, true, ""},
        {{"--json", "version"}, true, "--json belongs on xq520ctl's command line"},
        {{"version", "-p", "COM2"}, true, "--port belongs on xq520ctl's command line"},
        {{"-h"}, true, "--help belongs on xq520ctl's command line"},
        {{"run", "x"}, true, "a script cannot run another script"},
        {{"--verify", "put", "a.txt"}, false, "unknown option --verify"},
        {{"read", "5", "--verify"}, false, "unknown option --verify"},
        {{"get", "\\A.TXT", "--force=yes"}, false, "--force takes no value"},
        {{"write", "x", "--file", "y"}, false, "one of the two"},
        {{"seek", "-1"}, false, "not '-1'"},
        {{"open"}, true, "usage: xq520ctl open NAME"},
        {{"frobnicate"}, true, "unknown command 'frobnicate'"},
    };
    for (const auto& c : cases) {
        Ctl::Options options;
        Ctl::Request request;
        std::string error;
        const bool ok = Ctl::ParseWords(c.words, c.inScript, options, request, error);
        const std::string shown = Joined(c.words) + (c.inScript ? " in a script" : "");
        // An empty expected error means success. The search on the next line then passes by
        // itself, as an empty string is found at position 0; for a refused row it asks only for a
        // part of the message.
        EXPECT_EQ(ok, *c.error == '\0') << shown << ": " << error;
        EXPECT_NE(error.find(c.error), std::string::npos) << shown << ": " << error;
    }

    Ctl::Options options;
    Ctl::Request request;
    std::string error;
    // ASSERT rather than EXPECT: the fields below mean something only once the words were
    // accepted.
    ASSERT_TRUE(Ctl::ParseWords({"--json", "read", "5", "--out", "x.bin", "-p", "COM3"}, false,
                                options, request, error))
        << error;
    EXPECT_EQ(request.command, "read");
    EXPECT_EQ(request.number, 5u);
    EXPECT_EQ(request.local, "x.bin");
    EXPECT_EQ(options.port, "COM3");
    EXPECT_TRUE(options.json);
    EXPECT_FALSE(options.quiet || options.help || request.verify);
}

// Each test of the chip's name rule refused in English words, which a script's reader can read.
TEST(CtlCommandLine, ChipNameRefusalsSayTheRuleInEnglish) {
    // \ab/c breaks two rules, a second separator and lower-case letters, and expects the level
    // message, so the level must be tested before the letters.
    const struct {
        const char* name;
        const char* why;
    } cases[] = {
        {"ABC.TXT", "it must start with \\ or /"},
        {"", "it must start with \\ or /"},
        {"\\", "there is no name after the \\ or /"},
        {"/", "there is no name after the \\ or /"},
        {"\\DIR\\A.TXT", "only one level is allowed"},
        {"/A\\", "only one level is allowed"},
        {"\\ab/c", "only one level is allowed"},
        {"\\abc.txt", "its letters must be upper case"},
        {"\\ABCDEFGHI.TXT", "it is not 8+3"},
    };
    for (const auto& c : cases) {
        Ctl::Options options;
        Ctl::Request request;
        std::string error;
        EXPECT_FALSE(Ctl::ParseWords({"create", c.name}, false, options, request, error)) << c.name;
        EXPECT_NE(error.find(std::string("the name ") + c.name + " is refused: " + c.why),
                  std::string::npos)
            << c.name << ": " << error;
        // Where char is signed, a byte such as 0xE4 is negative and would pass as below 0x80
        // without the cast.
        EXPECT_TRUE(std::all_of(error.begin(), error.end(),
                                [](char b) { return static_cast<unsigned char>(b) < 0x80; }))
            << c.name << ": " << error;
    }
}

} // namespace
