// SPDX-License-Identifier: MIT
// Every program's command line: a program declares its options, words, commands and help once
// here, and one parser reads them, answers -h/--help and -V/--version (and /? on Windows), and
// refuses what it does not know with the usage.
#pragma once

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace Options {

// Checks an option's value: "" when it is fine, else why not; the refusal then reads
// "--name: why".
using Check = std::function<std::string(const std::string& value)>;

class Parser;

// The options and words of the program, or of one of its commands.
class Command {
public:
    // names: "-c,--com" or "--fast". A flag refuses a value ("--fast=1").
    Command& Flag(const std::string& names, bool& into, const std::string& help);
    // An option with a value ("--disk DIR", "--disk=DIR"); into changes only when check (if any)
    // accepts the value. Given twice, the last counts.
    Command& Text(const std::string& names, const std::string& valueName, std::string& into,
                  const std::string& help, Check check = {});
    Command& Text(const std::string& names, const std::string& valueName,
                  std::function<void(const std::string&)> into, const std::string& help,
                  Check check = {});
    // A whole decimal number from low to high: no sign, no space, nothing after it.
    Command& Number(const std::string& names, const std::string& valueName, long& into, long low,
                    long high, const std::string& help);
    Command& Number(const std::string& names, const std::string& valueName,
                    std::function<void(long)> into, long low, long high, const std::string& help);
    // The words that are not options, in order; without this a word is refused.
    Command& Words(std::vector<std::string>& into);
    // Whether an option of this command (any of its names) was on the line just parsed.
    bool Given(const std::string& name) const;

private:
    friend class Parser;
    struct Impl;
    explicit Command(Impl* impl) : m_impl(impl) {}
    Impl* m_impl; // owned by the parser
};

class Parser {
public:
    // program: the name in messages and in the version line ("xq520sim 1.0").
    explicit Parser(const std::string& program);
    ~Parser();
    Parser(const Parser&) = delete;
    Parser& operator=(const Parser&) = delete;

    // The help: head (its first line the usage line, "Usage: ..."), then each option in the
    // order declared, its names at two spaces and its help text from column; then tail. A help
    // text's further lines ("\n") line up at column too.
    void Help(const std::string& head, const std::string& tail = {}, std::size_t column = 19);
    // A heading printed before the options declared after it ("Faults:").
    void Section(const std::string& title);
    // -h/--help and -V/--version (and /? on Windows), in the help where they are declared.
    void HelpFlag(const std::string& help);
    void VersionFlag(const std::string& help);
    // Another program's options that this one takes and leaves alone (the toolkit's: "-style
    // fusion", "--platform=xcb"), with one dash or two.
    void PassOn(const std::vector<std::string>& withValue, const std::vector<std::string>& flags);

    // The program's own options and words.
    Command& Program();
    // A command word ("put") with options and words of its own. After one, the program's options
    // still count; a word that names no command is refused as an unknown command.
    Command& AddCommand(const std::string& name);
    // The command on the line just parsed; "" for none.
    std::string Chosen() const;

    // Reads the words (without the program's name). False with the reason when they do not fit
    // the declarations; help and version are then only noted.
    bool Parse(const std::vector<std::string>& words, std::string& error);
    bool HelpAsked() const;
    bool VersionAsked() const;

    // Reads argv and answers as a program does: -1 to go on; 0 with the help or the version line
    // on out; 2 with "program: reason", the usage line and a pointer to --help on err.
    int Run(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

    std::string HelpText() const;
    std::string VersionLine() const; // "program VERSION\n"
    // What follows a refusal: the usage line and where the rest is.
    std::string Refusal() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace Options
