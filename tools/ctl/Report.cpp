// SPDX-License-Identifier: MIT
// Text and JSON forms of an outcome.
#include "Report.h"

#include "Platform.h"
#include "Printable.h"
#include "Text.h"

#include <cstdio>

namespace Ctl {

std::string JsonString(const std::string& utf8) {
    std::string out = "\"";
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const char c = utf8[i];
        // The character starting here where it may be a control character: C0 and DEL are one
        // byte, C1 is C2 80-9F; any other byte past 7F stands for one that is not.
        const auto byte = static_cast<unsigned char>(c);
        const bool c1 = byte == 0xC2 && i + 1 < utf8.size() &&
                        (static_cast<unsigned char>(utf8[i + 1]) & 0xE0) == 0x80;
        const wchar_t character = byte < 0x80 ? byte
                                  : c1        ? static_cast<unsigned char>(utf8[i + 1])
                                              : L'\uFFFD';
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (!ShowsAsItself(character)) {
            // Escaped, as JSON allows: the line may be read on a terminal, where it must not act.
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(character));
            out += escaped;
            i += c1 ? 1 : 0;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

std::string JsonNumber(uint64_t value) {
    return std::to_string(value);
}

void Print(const Outcome& outcome, bool json, std::FILE* out, std::FILE* err) {
    if (json) {
        std::string object = "{\"command\":" + JsonString(outcome.command) +
                             ",\"ok\":" + (outcome.Ok() ? "true" : "false");
        if (outcome.scriptLine > 0)
            object += ",\"line\":" + JsonNumber(static_cast<uint64_t>(outcome.scriptLine));
        for (const JsonField& f : outcome.fields)
            object += "," + JsonString(f.name) + ":" + f.value;
        if (!outcome.Ok())
            object += ",\"error\":" + JsonString(outcome.error) +
                      ",\"message\":" + JsonString(LocalToUtf8(outcome.message));
        object += "}\n";
        Platform::Write(out, object, Platform::Encoding::Utf8);
        return;
    }
    const std::string text = (outcome.line.empty() ? "" : outcome.line + "\n") + outcome.dump;
    if (!text.empty())
        Platform::Write(out, text);
    if (!outcome.Ok()) {
        std::string where;
        if (outcome.scriptLine > 0)
            where = "line " + std::to_string(outcome.scriptLine) + ": ";
        Platform::Write(err, "xq520ctl: " + where + outcome.message + "\n");
    }
}

} // namespace Ctl
