// SPDX-License-Identifier: MIT
// Text and JSON forms of an outcome.
#include "Report.h"

#include "Text.h"

#include <cstdio>

namespace Ctl {

std::string JsonString(const std::string& utf8) {
    std::string out = "\"";
    for (const char c : utf8) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
            out += escaped;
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
        std::fputs(object.c_str(), out);
        std::fflush(out);
        return;
    }
    if (!outcome.line.empty()) {
        std::fputs(outcome.line.c_str(), out);
        std::fputc('\n', out);
    }
    std::fputs(outcome.dump.c_str(), out);
    std::fflush(out);
    if (!outcome.Ok()) {
        std::string where;
        if (outcome.scriptLine > 0)
            where = "line " + std::to_string(outcome.scriptLine) + ": ";
        std::fprintf(err, "xq520ctl: %s%s\n", where.c_str(), outcome.message.c_str());
        std::fflush(err);
    }
}

} // namespace Ctl
