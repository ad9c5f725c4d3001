// SPDX-License-Identifier: MIT
// Parsing of xq520ctl's arguments and script lines.
#include "CommandLine.h"

#include "FileNameCheck.h"
#include "InputScan.h"
#include "Options.h"
#include "Platform.h"
#include "Text.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace Ctl {

namespace {

// A command's words and the one option of its own some have: a flag of the request, or a file.
struct CommandForm {
    const char* name;
    // These bounds count plain words alone; an option and its FILE are not among them.
    int minArgs;
    int maxArgs;
    const char* usage;
    const char* option = nullptr; // "--verify", ...; a flag unless it names a file
    // A pointer to member, so that one constant table serves whichever Request is being filled.
    // Null beside a set option means that the option takes a file.
    bool Request::*flag = nullptr;
};

// An entry's position matters, since ParseWords turns it into an index into CtlParser::commands. A
// new command that takes arguments also needs its branch in CheckArguments, which otherwise
// accepts them without storing them.
const CommandForm kCommands[] = {
    {"version", 0, 0, "version"},
    {"echo", 0, 1, "echo [HEX]"},
    {"mode", 1, 1, "mode HEX"},
    {"int-status", 0, 0, "int-status"},
    {"disk-status", 0, 0, "disk-status"},
    {"disk-ready", 0, 0, "disk-ready"},
    {"create", 1, 1, "create NAME"},
    {"open", 1, 1, "open NAME"},
    {"seek", 1, 1, "seek OFFSET"},
    {"write", 0, 1, "write TEXT | write --file FILE", "--file"},
    {"read", 1, 1, "read COUNT [--out FILE]", "--out"},
    {"close", 0, 0, "close"},
    {"put", 1, 2, "put LOCAL [NAME] [--verify]", "--verify", &Request::verify},
    {"get", 1, 2, "get NAME [LOCAL] [--force]", "--force", &Request::force},
    {"run", 1, 1, "run FILE|- [--keep-going]", "--keep-going", &Request::keepGoing},
};

// Written by hand and not built from kCommands, so a changed command, option or default has to be
// changed here as well. The raw string keeps \NAME.EXT with its single backslash.
const char kHelpHead[] = R"(Usage: xq520ctl [OPTIONS] COMMAND [ARGS]
Runs one exchange with an XQ520 chip over its serial line (9600 8N1), or copies whole files to and
from the chip's disk, with the same operations and time-outs as the xq520dbg window.

Commands (one exchange each):
  version               the chip's firmware version
  echo [HEX]            the test command (default 55); fails unless the chip answers it inverted
  mode HEX              sets the working mode (3 SD card, 6 USB flash disk); fails unless accepted
  int-status            the interrupt status
  disk-status           whether a disk is connected
  disk-ready            whether the disk is ready, with its vendor, product and revision
  create NAME           creates a file in the disk's root: \NAME.EXT, 8+3, capitals
  open NAME             opens a file
  seek OFFSET           moves the open file's offset
  write TEXT            writes TEXT at the offset (in the locale's character set)
  write --file FILE     writes FILE's bytes at the offset
  read COUNT            reads up to COUNT bytes at the offset and shows them as a hex dump
  read COUNT --out FILE   ... into FILE instead
  close                 closes the file
Whole files:
  put LOCAL [NAME] [--verify]
                        copies LOCAL to the chip (NAME: LOCAL's name as \NAME.EXT in capitals);
                        with --verify, reads it back and compares
  get NAME [LOCAL] [--force]
                        copies a file from the chip (LOCAL: NAME's name here); never leaves a part
                        of a file under LOCAL's name; with --force, replaces an existing LOCAL
  run FILE|- [--keep-going]
                        runs the commands of FILE (- for standard input), one a line, # comments,
                        over one opening of the port; stops at the first failing line, or with
                        the option --keep-going carries on

Options:
)";

const char kHelpTail[] = R"(
Exit status: 0 done; 1 the chip answered with a failing status or a wrong echo; 2 usage (or a
local file that cannot be read or written); 3 the chip did not answer in time; 4 the port failed
(cannot open, busy, device gone); 130 interrupted (Ctrl+C finishes the piece on the line and
closes the chip's file; a second Ctrl+C ends at once, saying what it leaves).
)";

// The options that hold for the whole run, in the help's order.
const char* const kRunOptions[] = {"--port", "--json", "--trace", "--quiet", "--help", "--version"};

// xq520ctl's parser: everything it reads, bound to where it goes; commands' words to words.
struct CtlParser {
    ::Options::Parser parser{"xq520ctl"};
    // Each pointer has the index of its form in kCommands. The leading :: is needed because plain
    // Options means the struct inside Ctl.
    std::vector<::Options::Command*> commands; // as kCommands

    // The declarations bind to fields of these three objects, so they must outlive the parser. All
    // commands share the one words vector, which is enough because a line chooses one command.
    CtlParser(Ctl::Options& options, Request& request, std::vector<std::string>& words) {
        parser.Help(kHelpHead, kHelpTail, 20);
        parser.Program()
            .Text("-p,--port", "PORT", options.port, Platform::kPortHelp)
            .Flag("--json", options.json, "one JSON object per command on standard output")
            .Flag("--trace", options.trace,
                  "every byte written and read on standard error, with the milliseconds since\n"
                  "the start and the command of each frame")
            .Flag("-q,--quiet", options.quiet,
                  "no progress bar (there is none anyway when standard error is no terminal)");
        parser.HelpFlag("this text");
        parser.VersionFlag("the version");
        for (const CommandForm& form : kCommands) {
            ::Options::Command& command = parser.AddCommand(form.name).Words(words);
            // The flag test comes first: put, get and run set a bool through their member pointer,
            // while write and read have no flag and store their FILE in request.local.
            if (form.option != nullptr && form.flag != nullptr)
                command.Flag(form.option, request.*form.flag, "");
            else if (form.option != nullptr)
                command.Text(form.option, "FILE", request.local, "");
            commands.push_back(&command);
        }
    }
};

// The parser for its texts alone.
struct Unbound {
    // The order of these members matters: they are initialised as declared, and parser takes
    // references to the three before it.
    Ctl::Options options;
    Request request;
    std::vector<std::string> words;
    CtlParser parser{options, request, words};
};

const CommandForm* FindCommand(const std::string& name) {
    for (const CommandForm& c : kCommands)
        if (name == c.name)
            return &c;
    return nullptr;
}

// The window's own words for these are Chinese; a script's reader may read none.
const char* ProblemText(FileNameProblem problem) {
    switch (problem) {
    case FileNameProblem::NoLeadingSlash:
        return "it must start with \\ or /";
    case FileNameProblem::NothingAfter:
        return "there is no name after the \\ or /";
    case FileNameProblem::MoreThanOneLevel:
        return "only one level is allowed, no folders";
    case FileNameProblem::LowerCase:
        // Leaves the switch for the final return, so that a value outside the four cases still
        // yields a text.
        break;
    }
    return "its letters must be upper case";
}

// The chip name as the window takes it: its checks, then the locale's bytes.
bool ChipName(const std::string& typed, Request& r, std::string& error) {
    // The order of the checks follows what they measure: the name rules look at characters and
    // need the wide form, while 8+3 counts bytes and has to wait for WideToAnsi. chipName is set
    // before that last check, so after a false the request may be partly filled.
    std::wstring wide;
    if (!LocalToWide(typed, wide)) {
        error = "the name " + typed + " is not valid text in this locale's character set";
        return false;
    }
    // Returns false itself, so that a failing check can set the message and leave in one
    // statement.
    const auto refuse = [&](const std::string& why) {
        error = "the name " + typed + " is refused: " + why +
                " (names start with \\ or /, are one level deep and in capitals, 8+3: \\ABC.TXT)";
        if (const std::string hint = Platform::NameQuotingHint(typed); !hint.empty())
            error += " " + hint;
        return false;
    };
    if (const auto problem = FindFileNameProblem(wide))
        return refuse(ProblemText(*problem));
    r.chipName = WideToAnsi(wide);
    // A name that passed the rules has a slash and something after it, so an empty result can only
    // mean a failed conversion.
    if (r.chipName.empty()) {
        error = "the name " + typed + " cannot be converted to this locale's character set";
        return false;
    }
    // substr(1) drops the leading slash, so \ABC.TXT is measured as ABC.TXT. Bytes count here:
    // five characters of two bytes each make 10 and are refused.
    if (!IsShortName(r.chipName.substr(1)))
        return refuse("it is not 8+3: up to 8 bytes in the chip's character set, a dot and up to "
                      "3 more");
    r.shownName = typed;
    r.nameUtf8 = WideToUtf8(wide);
    return true;
}

// The message opens with what, as in "seek: OFFSET must be a decimal number", and value is
// assigned on success alone. Zero is accepted here; read refuses it afterwards.
bool Number(const std::string& text, const char* what, uint32_t& value, std::string& error) {
    std::wstring wide;
    LocalToWide(text, wide);
    const auto scanned = ScanDlgItemUInt(wide);
    if (!scanned) {
        error = std::string(what) + " must be a decimal number from 0 to 4294967295, not '" + text +
                "'";
        return false;
    }
    value = *scanned;
    return true;
}

// Arguments of one command, converted; the usage line on failure.
bool CheckArguments(const CommandForm& form, const std::vector<std::string>& args, Request& r,
                    bool hasFile, std::string& error) {
    // A std::string, so that the comparisons below compare letters; between two const char* they
    // would compare addresses.
    const std::string c = form.name;
    const auto count = static_cast<int>(args.size());
    // Tested first because the branches below read args[0] on the strength of minArgs. Only echo
    // and write may come without a word and use args, and both look at that case before they touch
    // it.
    if (count < form.minArgs || count > form.maxArgs) {
        error = "usage: xq520ctl " + std::string(form.usage);
        return false;
    }
    if (c == "echo" || c == "mode") {
        // The default serves echo alone, since mode without a word has already been refused by its
        // minArgs of 1.
        r.value = 0x55;
        if (count == 0)
            return true;
        std::wstring wide;
        LocalToWide(args[0], wide);
        const auto value = c == "echo" ? ScanTestValue(wide) : ScanModeValue(wide);
        if (!value) {
            error = c + ": HEX must be a hexadecimal byte, 0 to ff, not '" + args[0] + "'";
            return false;
        }
        r.value = *value;
        return true;
    }
    if (c == "create" || c == "open")
        return ChipName(args[0], r, error);
    if (c == "seek")
        return Number(args[0], "seek: OFFSET", r.number, error);
    if (c == "read") {
        if (!Number(args[0], "read: COUNT", r.number, error))
            return false;
        // Number lets 0 through because it is a valid offset for seek.
        if (r.number == 0) {
            error = "read: COUNT must be 1 or more";
            return false;
        }
        return true;
    }
    if (c == "write") {
        // Equal means both or neither: --file together with TEXT is true == true, and a bare write
        // is false == false. Past this test exactly one source is present.
        if (hasFile == (count == 1)) {
            error = "usage: xq520ctl write TEXT | write --file FILE (one of the two)";
            return false;
        }
        // The parser has already put the file's name into r.local.
        if (hasFile)
            return true;
        std::wstring wide;
        if (!LocalToWide(args[0], wide)) {
            error = "write: TEXT is not valid text in this locale's character set";
            return false;
        }
        r.data = WideToAnsi(wide);
        if (r.data.empty()) {
            error = "write: nothing to write (TEXT is empty)";
            return false;
        }
        return true;
    }
    if (c == "put") {
        r.local = args[0];
        if (count == 2)
            return ChipName(args[1], r, error);
        // With no NAME, dir/readme.txt becomes \README.TXT. The derived name then goes through
        // ChipName like a typed one, so shownName holds the derived form in later messages.
        std::string name;
        if (!ChipNameFor(args[0], name)) {
            error = "put: " + args[0] +
                    " has no 8.3 name for the chip (up to 8 letters, digits or _-, a dot and up "
                    "to 3 more): give one, as in put " +
                    args[0] + " \\NAME.TXT";
            return false;
        }
        return ChipName(name, r, error);
    }
    if (c == "get") {
        if (!ChipName(args[0], r, error))
            return false;
        // ChipName has to succeed first: it guarantees one leading slash and no further level, so
        // \LOG.TXT becomes LOG.TXT in the current directory and cannot point into another folder.
        r.local = count == 2 ? args[1] : args[0].substr(1);
        return true;
    }
    if (c == "run")
        r.local = args[0];
    // version, int-status, disk-status, disk-ready and close arrive here with nothing to convert.
    return true;
}

} // namespace

bool SplitLine(const std::string& line, std::vector<std::string>& words, std::string& error) {
    // Lets a caller reuse one vector from line to line. After an open quote it still holds the
    // words completed before it.
    words.clear();
    std::size_t i = 0;
    while (i < line.size()) {
        // The cast is needed because isspace is undefined for negative values, which bytes from
        // 0x80 up become where char is signed.
        while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i])))
            ++i;
        // Tested only where a word begins, so a#b stays one word and a quoted "#x" is no comment.
        // Blank and comment lines give no words and still return true.
        if (i >= line.size() || line[i] == '#')
            break;
        std::string word;
        while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i]))) {
            const char c = line[i];
            // A quote may open in the middle of a word, and its content joins what stands around
            // it: a"b c"d is the single word ab cd. Inside one kind of quote the other is an
            // ordinary character.
            if (c == '"' || c == '\'') {
                const std::size_t end = line.find(c, i + 1);
                if (end == std::string::npos) {
                    error = std::string("the quote ") + c + " is not closed";
                    return false;
                }
                // For "ab" at i = 0, end is 3 and the two characters from 1 are taken.
                word += line.substr(i + 1, end - i - 1);
                i = end + 1;
            } else {
                word += c;
                ++i;
            }
        }
        // Pushed even when empty, so a pair of quotes with nothing between them counts as an
        // argument; write "" then reaches the check for empty TEXT instead of the usage line.
        words.push_back(word);
    }
    return true;
}

bool ParseWords(const std::vector<std::string>& words, bool inScript, Options& options,
                Request& request, std::string& error) {
    std::vector<std::string> args;
    CtlParser p(options, request, args);
    // Parsing writes straight into options and request, so both may have changed even when this
    // returns false.
    if (!p.parser.Parse(words, error))
        return false;
    options.help = p.parser.HelpAsked();
    options.version = p.parser.VersionAsked();
    if (inScript) {
        for (const char* name : kRunOptions) {
            // Asks whether the option was given, not what value it left. Since scripts are parsed
            // with the same declarations, the option is recognised and gets this specific message.
            if (p.parser.Program().Given(name)) {
                error = std::string(name) + " belongs on xq520ctl's command line, not in a script";
                return false;
            }
        }
    }
    request.command = p.parser.Chosen();
    // No command is a success here, as with --help alone, so the caller has to look at
    // request.command before acting on it.
    if (request.command.empty())
        return true;
    // Without this, a script that names itself would never end.
    if (inScript && request.command == "run") {
        error = "a script cannot run another script";
        return false;
    }
    // Not tested for null, because the parser learns its commands from kCommands alone.
    const CommandForm* form = FindCommand(request.command);
    // True only for an option that names a file, so --verify, --force and --keep-going leave it
    // false. The pointer difference is the table index: write is the tenth entry, so commands[9]
    // is asked. CheckArguments uses the result for write; with read it changes nothing.
    const bool hasFile =
        form->option != nullptr && form->flag == nullptr &&
        p.commands[static_cast<std::size_t>(form - kCommands)]->Given(form->option);
    return CheckArguments(*form, args, request, hasFile, error);
}

std::string HelpText() {
    // The first parser is the CtlParser, the second the option parser inside it. The temporary
    // lives until the end of the statement, long enough to make the returned string.
    return Unbound().parser.parser.HelpText();
}

std::string Refusal() {
    return Unbound().parser.parser.Refusal();
}

std::string VersionLine() {
    return Unbound().parser.parser.VersionLine();
}

bool ChipNameFor(const std::string& localPath, std::string& name) {
    // Folders are dropped, so only the last part of the path has to fit 8.3.
    const std::string base = std::filesystem::path(localPath).filename().string();
    // The characters every 8.3 file system takes; anything else has no 8.3 form of its own.
    const bool plain = std::all_of(base.begin(), base.end(), [](char c) {
        // isalnum follows the locale and may accept letters from 0x80 up; the second test sends
        // those to the list, which lacks them. A space is not in the list either, so "my file.txt"
        // is refused.
        return std::isalnum(static_cast<unsigned char>(c)) && static_cast<unsigned char>(c) < 0x80
                   ? true
                   : std::string("!#$%&'()-@^_`{}~.").find(c) != std::string::npos;
    });
    // The list admits any number of dots, so the shape is left to IsShortName. On false, name
    // keeps its old value.
    if (!plain || !IsShortName(base))
        return false;
    name = "\\" + base;
    // Only a to z change, by 32 ('a' 97 to 'A' 65), whatever the locale; the backslash, digits and
    // signs pass through.
    std::transform(name.begin(), name.end(), name.begin(),
                   [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; });
    return true;
}

} // namespace Ctl
