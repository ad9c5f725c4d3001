// SPDX-License-Identifier: MIT
// The one option parser: values and their checks, refusals with their reasons, commands, the
// help's layout, and the exit statuses every program answers with.
#include "Options.h"

#include "xq520_version.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

// A program with one of each kind of declaration, as the simulator and xq520ctl use them.
struct Sample {
    // The parser is handed these members to write to, so they have to live as long as it does. The
    // values set here are the defaults that remain when an option is not given.
    bool fast = false;
    long com = 1;
    std::string disk = "default";
    std::vector<std::string> words;
    bool verify = false;
    std::string out;
    std::vector<std::string> putWords;
    Options::Parser parser{"sample"};

    explicit Sample(bool withCommands = false) {
        // The 12 is the column where descriptions start. "  --fast" leaves room before it, while "
        // --disk DIR" is 12 characters wide already, so its description moves to the next line.
        parser.Help("Usage: sample [options]\nDoes things.\n\n", "Tail.\n", 12);
        parser.Program()
            .Number("-c,--com", "N", com, 1, 255, "a port")
            .Flag("--fast", fast, "no pacing")
            .Text("--disk", "DIR", disk, "a folder\nkept at exit", [](const std::string& v) {
                // A check returns the reason for refusing, or an empty string to accept; the
                // parser puts "--disk: " before the reason.
                return v.empty() ? std::string("needs a folder") : std::string();
            });
        parser.Section("More:");
        parser.HelpFlag("this text");
        parser.VersionFlag("the version");
        if (withCommands) {
            // Both commands may collect into putWords, since one parse chooses at most one of
            // them.
            parser.AddCommand("put").Words(putWords).Flag("--verify", verify, "");
            parser.AddCommand("read").Words(putWords).Text("--out", "FILE", out, "");
        } else {
            parser.Program().Words(words);
        }
    }
    bool Parse(const std::vector<std::string>& args, std::string& error) {
        return parser.Parse(args, error);
    }
};

// The brackets keep word borders visible: "a b" gives "[a b]", but "a" and "b" give "[a][b]".
std::string Joined(const std::vector<std::string>& words) {
    std::string text;
    for (const std::string& w : words)
        text += "[" + w + "]";
    return text;
}

TEST(Options, ValuesAndWordsAreTakenInEitherForm) {
    Sample s;
    std::string error;
    // The last "--com" has no value and would be refused as an option; after "--" it is a word,
    // and com stays 3.
    ASSERT_TRUE(s.Parse({"--com", "3", "a", "--disk=/tmp/d", "-5", "--fast", "--", "--com"}, error))
        << error;
    EXPECT_EQ(s.com, 3);
    EXPECT_EQ(s.disk, "/tmp/d");
    EXPECT_TRUE(s.fast);
    // A negative number is a word, and so is everything after "--".
    EXPECT_EQ(Joined(s.words), "[a][-5][--com]");

    Sample last;
    // Covers the value joined to the short form, "-c7", which the long form then overrides.
    ASSERT_TRUE(last.Parse({"-c7", "--com=12", "--disk", "x", "--disk", "y"}, error)) << error;
    EXPECT_EQ(last.com, 12) << "the last of a repeated option counts";
    EXPECT_EQ(last.disk, "y");
    EXPECT_FALSE(last.fast);
}

TEST(Options, RefusalsSayWhatIsWrong) {
    const struct {
        std::vector<std::string> args;
        // A part of the message is enough, so several rows name only the words that matter.
        const char* error;
    } cases[] = {
        {{"--com", "0"}, "--com: \"0\" is not a number from 1 to 255"},
        {{"--com", "256"}, "--com: \"256\" is not a number from 1 to 255"},
        {{"--com", "3x"}, "is not a number"},
        {{"--com", "+3"}, "is not a number"},
        {{"--com", " 3"}, "is not a number"},
        {{"--com", ""}, "is not a number"},
        {{"--com", "99999999999999999999"}, "is not a number"},
        {{"--com"}, "--com needs a value"},
        {{"--disk", ""}, "--disk: needs a folder"},
        {{"--disk="}, "--disk needs a value"},
        {{"--fast=1"}, "--fast takes no value"},
        {{"--bogus"}, "unknown option --bogus"},
        {{"-x"}, "unknown option -x"},
        {{"--help=yes"}, "--help takes no value"},
    };
    for (const auto& c : cases) {
        // A new Sample for each row, so that com is back at its default of 1 for the check at the
        // end.
        Sample s;
        std::string error;
        EXPECT_FALSE(s.Parse(c.args, error)) << Joined(c.args);
        EXPECT_NE(error.find(c.error), std::string::npos)
            << Joined(c.args) << ": " << error << ", expected " << c.error;
        EXPECT_EQ(s.com, 1) << Joined(c.args) << ": a refused value changes nothing";
    }
}

TEST(Options, CommandsTakeTheirOwnOptionsAndTheProgramsAfterThem) {
    Sample s(true);
    std::string error;
    // The program's options are taken on either side of the command: "--fast" before "put", "-c"
    // among its words.
    ASSERT_TRUE(s.Parse({"--fast", "put", "a.txt", "--verify", "-c", "4", "B"}, error)) << error;
    EXPECT_EQ(s.parser.Chosen(), "put");
    EXPECT_EQ(Joined(s.putWords), "[a.txt][B]");
    EXPECT_TRUE(s.verify && s.fast);
    EXPECT_EQ(s.com, 4);
    // Asked for by its long name although the line used "-c": both names stand for one option.
    EXPECT_TRUE(s.parser.Program().Given("--com"));
    EXPECT_FALSE(s.parser.Program().Given("--disk"));

    // A command's option is unknown before the command is named, and unknown to another command:
    // "read" does not take the "--verify" of "put".
    const struct {
        std::vector<std::string> args;
        const char* error;
    } refused[] = {
        {{"frobnicate"}, "unknown command 'frobnicate' (sample --help lists them)"},
        {{"--verify", "put", "x"}, "unknown option --verify"},
        {{"read", "5", "--verify"}, "unknown option --verify"},
        {{"read", "5", "--out"}, "--out needs a value"},
        {{"put", "x", "--verify=no"}, "--verify takes no value"},
    };
    for (const auto& c : refused) {
        Sample r(true);
        EXPECT_FALSE(r.Parse(c.args, error)) << Joined(c.args);
        EXPECT_NE(error.find(c.error), std::string::npos) << Joined(c.args) << ": " << error;
    }

    // Leaving the command out is no error to the parser; Chosen() is then empty, and the caller
    // has to decide what that means.
    Sample none(true);
    ASSERT_TRUE(none.Parse({"--fast"}, error)) << error;
    EXPECT_EQ(none.parser.Chosen(), "");
}

TEST(Options, ProgramsAnswerHelpAndVersionAndRefuseWithTheUsage) {
    const struct {
        std::vector<const char*> args;
        // What Run returns: -1 when the program should carry on, 0 when help or the version has
        // been printed, 2 when the arguments were refused.
        int status;
        std::string out;
        std::string err;
    } cases[] = {
        {{"--fast"}, -1, "", ""},
        {{"-V"}, 0, "sample " XQ520_VERSION "\n", ""},
        {{"--com", "2", "--version"}, 0, "sample " XQ520_VERSION "\n", ""},
        {{"-h"},
         0,
         "Usage: sample [options]\nDoes things.\n\n"
         "  -c, --com N\n"
         "            a port\n"
         "  --fast    no pacing\n"
         "  --disk DIR\n"
         "            a folder\n"
         "            kept at exit\n"
         "\nMore:\n"
         "  -h, --help\n"
         "            this text\n"
         "  -V, --version\n"
         "            the version\n"
         "Tail.\n",
         ""},
        {{"--bogus", "--help"},
         2,
         "",
         "sample: unknown option --bogus\nUsage: sample [options]\n"
         "Try 'sample --help' for more.\n"},
#ifdef _WIN32
        {{"/?"}, 0, "Usage: sample", ""},
#else
        {{"/?"}, -1, "", ""}, // a word, as a path may be
#endif
    };
    for (const auto& c : cases) {
        Sample s;
        // Run takes main's arguments, so the program's name comes first; the messages leave it out
        // again by starting at the second entry.
        std::vector<const char*> argv{"sample"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        std::ostringstream out, err;
        const int status = s.parser.Run(static_cast<int>(argv.size()), argv.data(), out, err);
        const std::string shown = Joined({argv.begin() + 1, argv.end()});
        EXPECT_EQ(status, c.status) << shown << ": " << err.str();
        // Only the beginning is compared here, because a "/?" that asks for help lists just the
        // first words of it. The other rows with status 0 are compared in full below.
        EXPECT_EQ(out.str().substr(0, c.out.size()), c.out) << shown;
        if (c.status == 0 && c.args.front() != std::string("/?")) {
            EXPECT_EQ(out.str(), c.out) << shown;
        }
        EXPECT_EQ(err.str(), c.err) << shown;
    }
}

// The toolkit's options pass, with one dash or two and a value either way; anything else with
// them is still refused.
TEST(Options, PassedOnOptionsAreLeftAlone) {
    const struct {
        std::vector<std::string> args;
        bool ok;
        // An empty text is found in any string, so for the accepted rows only the result of Parse
        // counts.
        const char* error;
    } cases[] = {
        {{"-style", "fusion", "--platform=xcb", "-reverse"}, true, ""},
        {{"--style", "-fast"}, true, ""}, // a value that looks like an option is still its value
        {{"-style"}, false, "-style needs a value"},
        {{"-reverse=1"}, false, "unknown option -reverse=1"},
        {{"-reverse", "--bogus"}, false, "unknown option --bogus"},
        {{"COM3"}, false, "unexpected argument 'COM3'"},
    };
    for (const auto& c : cases) {
        Options::Parser parser("window");
        parser.HelpFlag("");
        // The first list names options that take a value, the second those that take none. That is
        // why "-style" alone and "-reverse=1" are both refused.
        parser.PassOn({"style", "platform"}, {"reverse"});
        std::string error;
        EXPECT_EQ(parser.Parse(c.args, error), c.ok) << Joined(c.args) << ": " << error;
        EXPECT_NE(error.find(c.error), std::string::npos) << Joined(c.args) << ": " << error;
    }
}

} // namespace
