// SPDX-License-Identifier: MIT
// Parsing of xq520ctl's arguments and script lines.
#include "CommandLine.h"

#include "FileNameCheck.h"
#include "InputScan.h"
#include "Platform.h"
#include "Text.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace Ctl {

namespace {

struct CommandForm {
    const char* name;
    int minArgs;
    int maxArgs;
    const char* usage;
};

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
    {"write", 0, 1, "write TEXT | write --file FILE"},
    {"read", 1, 1, "read COUNT [--out FILE]"},
    {"close", 0, 0, "close"},
    {"put", 1, 2, "put LOCAL [NAME] [--verify]"},
    {"get", 1, 2, "get NAME [LOCAL] [--force]"},
    {"run", 1, 1, "run FILE|- [--keep-going]"},
};

const CommandForm* FindCommand(const std::string& name) {
    for (const CommandForm& c : kCommands)
        if (name == c.name)
            return &c;
    return nullptr;
}

// The chip name as the window takes it: its checks, then the locale's bytes.
bool ChipName(const std::string& typed, Request& r, std::string& error) {
    std::wstring wide;
    if (!LocalToWide(typed, wide)) {
        error = "the name " + typed + " is not valid text in this locale's character set";
        return false;
    }
    const auto refuse = [&](const std::string& why) {
        error = "the name " + typed + " is refused: " + why +
                " (names start with \\ or /, are one level deep and in capitals, 8+3: \\ABC.TXT)";
        if (const std::string hint = Platform::NameQuotingHint(typed); !hint.empty())
            error += " " + hint;
        return false;
    };
    if (const auto problem = CheckFileName(wide)) {
        std::wstring why = *problem;
        while (!why.empty() && why.back() == L'\n')
            why.pop_back();
        return refuse(WideToLocal(why));
    }
    r.chipName = WideToAnsi(wide);
    if (r.chipName.empty()) {
        error = "the name " + typed + " cannot be converted to this locale's character set";
        return false;
    }
    if (!IsShortName(r.chipName.substr(1)))
        return refuse("it is not 8+3: up to 8 bytes in the chip's character set, a dot and up to "
                      "3 more");
    r.shownName = typed;
    r.nameUtf8 = WideToUtf8(wide);
    return true;
}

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
    const std::string c = form.name;
    const auto count = static_cast<int>(args.size());
    if (count < form.minArgs || count > form.maxArgs) {
        error = "usage: xq520ctl " + std::string(form.usage);
        return false;
    }
    if (c == "echo" || c == "mode") {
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
        if (r.number == 0) {
            error = "read: COUNT must be 1 or more";
            return false;
        }
        return true;
    }
    if (c == "write") {
        if (hasFile == (count == 1)) {
            error = "usage: xq520ctl write TEXT | write --file FILE (one of the two)";
            return false;
        }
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
        r.local = count == 2 ? args[1] : args[0].substr(1);
        return true;
    }
    if (c == "run")
        r.local = args[0];
    return true;
}

bool StartsWith(const std::string& s, const char* prefix) {
    return s.rfind(prefix, 0) == 0;
}

} // namespace

bool SplitLine(const std::string& line, std::vector<std::string>& words, std::string& error) {
    words.clear();
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i])))
            ++i;
        if (i >= line.size() || line[i] == '#')
            break;
        std::string word;
        while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i]))) {
            const char c = line[i];
            if (c == '"' || c == '\'') {
                const std::size_t end = line.find(c, i + 1);
                if (end == std::string::npos) {
                    error = std::string("the quote ") + c + " is not closed";
                    return false;
                }
                word += line.substr(i + 1, end - i - 1);
                i = end + 1;
            } else {
                word += c;
                ++i;
            }
        }
        words.push_back(word);
    }
    return true;
}

bool ParseWords(const std::vector<std::string>& words, bool inScript, Options& options,
                Request& request, std::string& error) {
    std::vector<std::string> plain;
    std::string file;
    bool hasFile = false, hasOut = false;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < words.size(); ++i) {
        std::string w = words[i];
        if (!optionsEnded && Platform::IsHelpSwitch(w))
            w = "--help"; // /? on Windows
        // A negative number is an argument, so that its command can say which numbers it takes.
        const bool negative =
            w.size() >= 2 && w[0] == '-' && std::isdigit(static_cast<unsigned char>(w[1]));
        if (optionsEnded || w.size() < 2 || w[0] != '-' || negative) {
            plain.push_back(w);
            continue;
        }
        if (w == "--") {
            optionsEnded = true;
            continue;
        }
        std::string value;
        bool hasValue = false;
        if (StartsWith(w, "--") && w.find('=') != std::string::npos) {
            value = w.substr(w.find('=') + 1);
            w = w.substr(0, w.find('='));
            hasValue = true;
        }
        const auto takeValue = [&](std::string& into) {
            if (!hasValue) {
                if (i + 1 >= words.size()) {
                    error = w + " needs a value";
                    return false;
                }
                value = words[++i];
            }
            into = value;
            return true;
        };
        const bool global = w == "-p" || w == "--port" || w == "--json" || w == "--trace" ||
                            w == "-q" || w == "--quiet" || w == "-h" || w == "--help" ||
                            w == "-V" || w == "--version";
        if (global && inScript) {
            error = w + " belongs on xq520ctl's command line, not in a script";
            return false;
        }
        if (w == "-p" || w == "--port") {
            if (!takeValue(options.port))
                return false;
        } else if (w == "--json") {
            options.json = true;
        } else if (w == "--trace") {
            options.trace = true;
        } else if (w == "-q" || w == "--quiet") {
            options.quiet = true;
        } else if (w == "-h" || w == "--help") {
            options.help = true;
        } else if (w == "-V" || w == "--version") {
            options.version = true;
        } else if (w == "--file") {
            if (!takeValue(file))
                return false;
            hasFile = true;
        } else if (w == "--out") {
            if (!takeValue(file))
                return false;
            hasOut = true;
        } else if (w == "--force") {
            request.force = true;
        } else if (w == "--verify") {
            request.verify = true;
        } else if (w == "--keep-going") {
            request.keepGoing = true;
        } else {
            error = "unknown option " + w + " (xq520ctl --help lists them)";
            return false;
        }
        if (hasValue &&
            (w == "--json" || w == "--trace" || w == "--quiet" || w == "--help" ||
             w == "--version" || w == "--force" || w == "--verify" || w == "--keep-going")) {
            error = w + " takes no value";
            return false;
        }
    }
    if (plain.empty()) {
        request.command.clear();
        if (hasFile || hasOut || request.force || request.verify || request.keepGoing) {
            error = "an option of a command was given without its command";
            return false;
        }
        return true;
    }
    request.command = plain[0];
    const CommandForm* form = FindCommand(request.command);
    if (form == nullptr) {
        error = "unknown command '" + request.command + "' (xq520ctl --help lists them)";
        return false;
    }
    if (inScript && request.command == "run") {
        error = "a script cannot run another script";
        return false;
    }
    const auto onlyFor = [&](bool given, const char* option, const char* command) {
        if (given && request.command != command) {
            error = std::string(option) + " belongs to " + command + ", not to " + request.command;
            return false;
        }
        return true;
    };
    if (!onlyFor(hasFile, "--file", "write") || !onlyFor(hasOut, "--out", "read") ||
        !onlyFor(request.force, "--force", "get") || !onlyFor(request.verify, "--verify", "put") ||
        !onlyFor(request.keepGoing, "--keep-going", "run"))
        return false;
    if (hasFile || hasOut)
        request.local = file;
    const std::vector<std::string> args(plain.begin() + 1, plain.end());
    return CheckArguments(*form, args, request, hasFile, error);
}

bool ChipNameFor(const std::string& localPath, std::string& name) {
    const std::string base = std::filesystem::path(localPath).filename().string();
    // The characters every 8.3 file system takes; anything else has no 8.3 form of its own.
    const bool plain = std::all_of(base.begin(), base.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) && static_cast<unsigned char>(c) < 0x80
                   ? true
                   : std::string("!#$%&'()-@^_`{}~.").find(c) != std::string::npos;
    });
    if (!plain || !IsShortName(base))
        return false;
    name = "\\" + base;
    std::transform(name.begin(), name.end(), name.begin(),
                   [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; });
    return true;
}

} // namespace Ctl
