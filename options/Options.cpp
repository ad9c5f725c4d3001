// SPDX-License-Identifier: MIT
// The parser behind Options.h, over CLI11. The only file that includes it: CLI11 costs seconds of
// compile time a file, so the programs see our small interface instead.
#include "Options.h"

#include "xq520_version.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <deque>
#include <set>

namespace Options {

// A line of the help: a heading, or an option's names and text.
struct HelpEntry {
    std::string names; // "-c, --com N"; empty for a heading
    std::string text;
};

namespace {

bool StrictNumber(const std::string& text, long low, long high, long& value) {
    // strtol would skip leading white space and accept a sign, so the first character has to be a
    // digit before it is called.
    if (text.empty() || !std::isdigit(static_cast<unsigned char>(text[0])))
        return false;
    // strtol sets errno on overflow but never clears it, so a value left by an earlier call would
    // refuse a good number.
    errno = 0;
    char* end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || v < low || v > high)
        return false;
    // The caller's variable is written only here, once every test has passed.
    value = v;
    return true;
}

// "-c,--com" as the help shows it: "-c, --com".
std::string ShownNames(const std::string& names, const std::string& valueName) {
    std::string shown;
    for (const char c : names)
        shown += c == ',' ? std::string(", ") : std::string(1, c);
    return valueName.empty() ? shown : shown + " " + valueName;
}

// The long names of "-c,--com" without their dashes.
std::vector<std::string> LongNames(const std::string& names) {
    std::vector<std::string> longs;
    std::size_t start = 0;
    // The last name has no comma after it, so min ends it at the size and start then steps past
    // the size. For "-c,--com" the first round skips "-c", the second takes "com" and sets start
    // to 9, beyond the size of 8.
    while (start <= names.size()) {
        const std::size_t comma = std::min(names.find(',', start), names.size());
        const std::string name = names.substr(start, comma - start);
        if (name.rfind("--", 0) == 0)
            longs.push_back(name.substr(2));
        start = comma + 1;
    }
    return longs;
}

bool IsOptionLike(const std::string& word) {
    // A negative number is a word, for the command that says which numbers it takes.
    return word.size() > 1 && word[0] == '-' && !std::isdigit(static_cast<unsigned char>(word[1]));
}

} // namespace

// A Command is just a pointer to one of these, and help and flags point into the Parser::Impl that
// holds it, so no Command may be used after its Parser is gone.
struct Command::Impl {
    CLI::App* app = nullptr;
    std::vector<HelpEntry>* help = nullptr; // the program's help; null for a command
    std::set<std::string>* flags = nullptr; // every flag's long names, refused with a value
};

struct Parser::Impl {
    std::string program;
    CLI::App app;
    // Deques, because each Command keeps a pointer into commandImpls and callers keep the Command&
    // they were given; push_back on a deque leaves references to its elements valid, where a
    // vector would move them.
    std::deque<Command::Impl> commandImpls;
    std::deque<Command> commands; // [0] the program itself
    std::vector<HelpEntry> help;
    std::set<std::string> flags;
    std::set<std::string> passWithValue, passFlags;
    std::string head, tail;
    std::size_t column = 19;
    bool helpAsked = false, versionAsked = false;
    bool hasCommands = false;

    explicit Impl(const std::string& name) : program(name), app("", name) {
        // Removes CLI11's built-in help option, so HelpFlag can declare -h and --help as ordinary
        // flags that are only noted.
        app.set_help_flag();
        // Words that CLI11 does not know are kept instead of thrown on; Leftover turns the first
        // of them into the refusal.
        app.allow_extras();
        app.require_subcommand(0, 1);
    }

    // The Impl goes in first because the Command needs its address. Only a listed target gets the
    // help list, but all share one set of flag names.
    Command& Add(CLI::App* target, bool listed) {
        commandImpls.push_back({target, listed ? &help : nullptr, &flags});
        commands.push_back(Command(&commandImpls.back()));
        return commands.back();
    }

    // The toolkit's options out of the words, before CLI11 reads them; false with the reason.
    bool TakePassedOn(std::vector<std::string>& words, std::string& error) const {
        std::vector<std::string> kept;
        for (std::size_t i = 0; i < words.size(); ++i) {
            const std::string& w = words[i];
            // From "--" on nothing is an option, so the rest is copied as it stands, "--"
            // included.
            if (w == "--") {
                kept.insert(kept.end(), words.begin() + static_cast<long>(i), words.end());
                break;
            }
            // One dash or two are stripped, so "-style" gives "style" and "--platform=xcb" gives
            // "platform" with an inline value. A word without a dash, or a lone "-", gives an
            // empty name and is kept.
            std::string name = w.size() > 1 && w[0] == '-' ? w.substr(w[1] == '-' ? 2 : 1) : "";
            const std::size_t equals = name.find('=');
            const bool inlineValue = equals != std::string::npos;
            name = name.substr(0, equals);
            if (!name.empty() && passFlags.count(name) != 0 && !inlineValue)
                continue;
            if (name.empty() || passWithValue.count(name) == 0) {
                kept.push_back(w);
                continue;
            }
            // Without an inline value the next word is the value, and the increment drops it along
            // with the option, even if it starts with a dash.
            if (!inlineValue && ++i >= words.size()) {
                error = w + " needs a value";
                return false;
            }
        }
        words = kept;
        return true;
    }

    // The first word nobody took, as a reason.
    std::string Leftover() const {
        // The argument true also collects what the chosen command left over, not just the
        // program's own extras.
        std::vector<std::string> rest = app.remaining(true);
        // CLI11 leaves the "--" that ends the options among them.
        rest.erase(std::remove(rest.begin(), rest.end(), "--"), rest.end());
        if (rest.empty())
            return {};
        const std::string& word = rest.front();
        if (IsOptionLike(word))
            return "unknown option " + word;
        // A stray word can be a mistyped command only where commands exist and none has been
        // chosen yet; otherwise it is one argument too many.
        if (!hasCommands || !app.get_subcommands().empty())
            return "unexpected argument '" + word + "'";
        return "unknown command '" + word + "' (" + program + " --help lists them)";
    }
};

// The variable is captured by reference and written during Parse, so it must live until then. It
// is only ever set to true, so the caller provides the initial false. Only the long names are
// recorded, for the "--fast=1" refusal in Parse.
Command& Command::Flag(const std::string& names, bool& into, const std::string& help) {
    m_impl->app->add_flag_callback(names, [&into] { into = true; });
    for (const std::string& name : LongNames(names))
        m_impl->flags->insert(name);
    if (m_impl->help != nullptr)
        m_impl->help->push_back({ShownNames(names, ""), help});
    return *this;
}

Command& Command::Text(const std::string& names, const std::string& valueName, std::string& into,
                       const std::string& help, Check check) {
    return Text(
        names, valueName, [&into](const std::string& value) { into = value; }, help, check);
}

Command& Command::Text(const std::string& names, const std::string& valueName,
                       std::function<void(const std::string&)> into, const std::string& help,
                       Check check) {
    CLI::Option* option = m_impl->app->add_option_function<std::string>(names, into);
    // Without this policy CLI11 refuses an option that is given twice.
    option->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    if (check)
        option->check(CLI::Validator([check](std::string& value) { return check(value); },
                                     valueName, "check"));
    if (m_impl->help != nullptr)
        m_impl->help->push_back({ShownNames(names, valueName), help});
    return *this;
}

Command& Command::Number(const std::string& names, const std::string& valueName, long& into,
                         long low, long high, const std::string& help) {
    return Number(
        names, valueName, [&into](long n) { into = n; }, low, high, help);
}

Command& Command::Number(const std::string& names, const std::string& valueName,
                         std::function<void(long)> into, long low, long high,
                         const std::string& help) {
    // The text is converted twice: the check refuses a bad number with a message, then the setter
    // converts the accepted text again to get its value. With a range of 1 to 256, "300" is
    // refused as "300" is not a number from 1 to 256.
    return Text(
        names, valueName,
        [into, low, high](const std::string& value) {
            long n = 0;
            if (StrictNumber(value, low, high, n))
                into(n);
        },
        help,
        [low, high](const std::string& value) {
            long n = 0;
            if (StrictNumber(value, low, high, n))
                return std::string();
            return "\"" + value + "\" is not a number from " + std::to_string(low) + " to " +
                   std::to_string(high);
        });
}

Command& Command::Words(std::vector<std::string>& into) {
    // A name without dashes makes this a positional in CLI11; 0 and -1 allow any number of words,
    // including none.
    m_impl->app->add_option("words", into)->expected(0, -1);
    return *this;
}

bool Command::Given(const std::string& name) const {
    // The name is given with its dashes, as "--com" or "-c". CLI11 throws OptionNotFound for a
    // name that was never declared on this command.
    return m_impl->app->count(name) > 0;
}

Parser::Parser(const std::string& program) : m_impl(std::make_unique<Impl>(program)) {
    // Must be the first Add, since Program() returns the front of the deque.
    m_impl->Add(&m_impl->app, true);
}

// Defined here, where Impl is complete, because unique_ptr cannot delete an incomplete type.
Parser::~Parser() = default;

void Parser::Help(const std::string& head, const std::string& tail, std::size_t column) {
    m_impl->head = head;
    m_impl->tail = tail;
    m_impl->column = column;
}

void Parser::Section(const std::string& title) {
    // An empty names field is what makes HelpText print the entry as a heading.
    m_impl->help.push_back({"", title});
}

void Parser::HelpFlag(const std::string& help) {
    Program().Flag("-h,--help", m_impl->helpAsked, help);
}

void Parser::VersionFlag(const std::string& help) {
    Program().Flag("-V,--version", m_impl->versionAsked, help);
}

void Parser::PassOn(const std::vector<std::string>& withValue,
                    const std::vector<std::string>& flags) {
    // The names are given without dashes, since TakePassedOn compares them after stripping.
    m_impl->passWithValue.insert(withValue.begin(), withValue.end());
    m_impl->passFlags.insert(flags.begin(), flags.end());
}

Command& Parser::Program() {
    return m_impl->commands.front();
}

Command& Parser::AddCommand(const std::string& name) {
    CLI::App* command = m_impl->app.add_subcommand(name);
    command->allow_extras();
    // Lets the program's own options be given after the command word; CLI11 hands what the command
    // does not know up to its parent.
    command->fallthrough();
    m_impl->hasCommands = true;
    // Not listed, so the command's options never show among HelpText's entries.
    return m_impl->Add(command, false);
}

std::string Parser::Chosen() const {
    const auto chosen = m_impl->app.get_subcommands();
    return chosen.empty() ? std::string() : chosen.front()->get_name();
}

// Works in order: flags given a value are refused, passed-on options are taken out, CLI11 reads
// the rest, and Leftover refuses what nobody took. The declared variables may already have been
// written when that last step returns false.
bool Parser::Parse(const std::vector<std::string>& given, std::string& error) {
    std::vector<std::string> words = given;
    for (std::string& w : words) {
        if (w == "--")
            break;
#ifdef _WIN32
        if (w == "/?")
            w = "--help";
#endif
        // For "--fast=1" equals is 6, so the four characters from position 2, "fast", are looked
        // up among the flags.
        const std::size_t equals = w.find('=');
        if (w.rfind("--", 0) == 0 && equals != std::string::npos &&
            m_impl->flags.count(w.substr(2, equals - 2)) != 0) {
            error = w.substr(0, equals) + " takes no value";
            return false;
        }
    }
    // Has to come before CLI11, which would read "-style" as a bundle of one-letter options.
    if (!m_impl->TakePassedOn(words, error))
        return false;
    std::reverse(words.begin(), words.end()); // CLI11 takes them last first
    // ArgumentMismatch derives from ParseError, so its handler has to stand first.
    try {
        m_impl->app.parse(words);
    } catch (const CLI::ArgumentMismatch& e) {
        // "--com: 1 required TEXT missing": the option's name, then CLI11's wording.
        const std::string what = e.what();
        const std::size_t colon = what.find(':');
        error = what.find(" missing") != std::string::npos && colon != std::string::npos
                    ? what.substr(0, colon) + " needs a value"
                    : what;
        return false;
    } catch (const CLI::ParseError& e) {
        error = e.what();
        return false;
    }
    error = m_impl->Leftover();
    return error.empty();
}

bool Parser::HelpAsked() const {
    return m_impl->helpAsked;
}

bool Parser::VersionAsked() const {
    return m_impl->versionAsked;
}

int Parser::Run(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
    std::string error;
    // The min keeps the range valid when argc is 0 and there is no program name to skip.
    if (!Parse(std::vector<std::string>(argv + std::min(argc, 1), argv + argc), error)) {
        err << m_impl->program << ": " << error << "\n" << Refusal();
        return 2;
    }
    // Reached only after a successful Parse, so a bad word beside --help still gives the refusal.
    // Help wins when both flags are given.
    if (HelpAsked()) {
        out << HelpText();
        return 0;
    }
    if (VersionAsked()) {
        out << VersionLine();
        return 0;
    }
    return -1;
}

std::string Parser::HelpText() const {
    std::string text = m_impl->head;
    const std::size_t column = m_impl->column;
    for (const HelpEntry& entry : m_impl->help) {
        if (entry.names.empty()) {
            text += "\n" + entry.text + "\n";
            continue;
        }
        std::string line = "  " + entry.names;
        // At least two spaces must separate names and text. With column 19, names of up to 15
        // characters are padded to the column; longer ones get a line of their own and the text
        // starts on the next.
        if (line.size() + 2 > column)
            line += "\n";
        else
            line.resize(column, ' ');
        // Every further line of the text starts at the column.
        std::string body;
        for (const char c : entry.text)
            body += c == '\n' ? "\n" + std::string(column, ' ') : std::string(1, c);
        if (line.back() == '\n')
            line += std::string(column, ' ');
        text += line + body + "\n";
    }
    return text + m_impl->tail;
}

std::string Parser::VersionLine() const {
    // The version macro has to be a string literal, as it is joined to its neighbours at compile
    // time.
    return m_impl->program + " " XQ520_VERSION "\n";
}

std::string Parser::Refusal() const {
    const std::string& head = m_impl->head;
    // If head has no line feed, find gives npos and substr takes the whole of it.
    return head.substr(0, head.find('\n')) + "\n" + "Try '" + m_impl->program +
           " --help' for more.\n";
}

} // namespace Options
