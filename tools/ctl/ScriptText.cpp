// SPDX-License-Identifier: MIT
// Decoding a script: byte-order mark, UTF-8 or UTF-16, then the locale's bytes line by line.
#include "ScriptText.h"

#include "Text.h"

#include <cstdint>

namespace Ctl {

namespace {

// Lies above U+10FFFF, so it cannot be taken for a decoded character.
constexpr char32_t kBad = 0xFFFFFFFF;

// Adds one code point. Where wchar_t has 16 bits, one past U+FFFF becomes a surrogate pair:
// U+1F600 less 0x10000 is 0xF600, which gives D83D and DE00.
void Append(std::wstring& wide, char32_t c) {
    if constexpr (sizeof(wchar_t) == 2) {
        if (c >= 0x10000) {
            c -= 0x10000;
            wide += static_cast<wchar_t>(0xD800 + (c >> 10));
            wide += static_cast<wchar_t>(0xDC00 + (c & 0x3FF));
            return;
        }
    }
    wide += static_cast<wchar_t>(c);
}

// One UTF-8 line to wide text; false on a byte sequence UTF-8 does not allow.
bool FromUtf8(const std::string& bytes, std::wstring& wide) {
    wide.clear();
    std::size_t at = 0;
    while (at < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes[at]);
        int more = 0;
        char32_t c = kBad, least = 0;
        if (lead < 0x80) {
            c = lead;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            // The lead byte gives its payload bits, the number of bytes to follow and the least
            // value that needs this length. C0 and C1 are left out because they could only begin
            // overlong forms. For E2 82 AC, c goes from 0x02 through 0x82 to 0x20AC, which is
            // above the least value of 0x800.
            c = lead & 0x1F, more = 1, least = 0x80;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            c = lead & 0x0F, more = 2, least = 0x800;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            c = lead & 0x07, more = 3, least = 0x10000;
        } else {
            return false;
        }
        // Checked before the loop reads ahead, so a sequence cut off by the end of the line is
        // refused. The subtraction cannot wrap, since at is below the size here.
        if (bytes.size() - at - 1 < static_cast<std::size_t>(more))
            return false;
        for (int i = 1; i <= more; ++i) {
            const auto next = static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
            if ((next & 0xC0) != 0x80)
                return false;
            c = (c << 6) | (next & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
        if (c < least || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF)
            return false;
        Append(wide, c);
        at += static_cast<std::size_t>(more) + 1;
    }
    return true;
}

// UTF-16 code units to wide text; false on a lone surrogate.
bool FromUtf16(const std::u16string& units, std::wstring& wide) {
    wide.clear();
    for (std::size_t i = 0; i < units.size(); ++i) {
        const char16_t u = units[i];
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
            units[i + 1] <= 0xDFFF) {
            // The increment takes the second unit of the pair, so the loop goes on after it. D83D
            // DE00 gives 0x10000 + 0xF400 + 0x200, which is U+1F600.
            Append(wide, 0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) +
                             (static_cast<char32_t>(units[++i]) - 0xDC00));
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            return false;
        } else {
            Append(wide, u);
        }
    }
    return true;
}

// Wide text to the locale's bytes; false when a character does not survive the round trip.
bool ToLocal(const std::wstring& wide, std::string& local) {
    // WideToLocal returns just the bytes and no sign of a loss, so the result is converted back
    // and compared to find a character that was replaced.
    local = WideToLocal(wide);
    std::wstring back;
    return LocalToWide(local, back) && back == wide;
}

// Adds one entry for one line, a null wide meaning that the line could not be decoded. The number
// comes from the entries so far, so bad and empty lines must be added too or later numbers would
// be off.
void AddLine(std::vector<ScriptLine>& lines, const std::wstring* wide, const char* encoding) {
    ScriptLine line;
    line.number = static_cast<int>(lines.size()) + 1;
    if (wide == nullptr) {
        line.error = std::string("the line is not valid ") + encoding +
                     " text (save the script as UTF-8, or as UTF-16 with a byte-order mark)";
    } else {
        std::wstring text = *wide;
        if (!text.empty() && text.back() == L'\r')
            text.pop_back(); // a script written on Windows
        if (!ToLocal(text, line.text)) {
            line.error = "the line holds a character that this locale's character set lacks";
            // A line with an error carries no text, so a partly replaced one cannot be run by
            // mistake.
            line.text.clear();
        }
    }
    lines.push_back(line);
}

} // namespace

std::vector<ScriptLine> ScriptLines(const std::string& bytes) {
    std::vector<ScriptLine> lines;
    const auto starts = [&](const char* mark, std::size_t n) {
        return bytes.size() >= n && bytes.compare(0, n, mark, n) == 0;
    };
    const bool little = starts("\xFF\xFE", 2);
    if (little || starts("\xFE\xFF", 2)) {
        std::u16string units;
        // Starts after the two bytes of the mark. An odd last byte is left out here and dealt with
        // after the lines are split.
        for (std::size_t i = 2; i + 1 < bytes.size(); i += 2) {
            const auto a = static_cast<unsigned char>(bytes[i]);
            const auto b = static_cast<unsigned char>(bytes[i + 1]);
            units += static_cast<char16_t>(little ? a | (b << 8) : (a << 8) | b);
        }
        std::size_t from = 0;
        // Split by units and not by bytes, because a byte 0A can be half of another character such
        // as U+010A. A line feed at the very end starts no further line.
        while (from < units.size()) {
            std::size_t end = units.find(u'\n', from);
            if (end == std::u16string::npos)
                end = units.size();
            std::wstring wide;
            const bool ok = FromUtf16(units.substr(from, end - from), wide);
            AddLine(lines, ok ? &wide : nullptr, "UTF-16");
            from = end + 1;
        }
        // The mark takes two bytes, so an odd size means that half a unit is left over. After a
        // line feed, or with no units at all, that byte begins a new line and needs its own entry;
        // otherwise it spoils the last line added.
        if (bytes.size() % 2 != 0) {
            if (units.empty() || units.back() == u'\n') {
                lines.emplace_back();
                lines.back().number = static_cast<int>(lines.size());
            }
            lines.back().text.clear();
            lines.back().error = "the script ends in the middle of a UTF-16 character";
        }
        return lines;
    }
    const std::size_t skip = starts("\xEF\xBB\xBF", 3) ? 3 : 0;
    std::size_t from = skip;
    while (from < bytes.size()) {
        // In UTF-8 the byte 0A is never part of a longer sequence, so the bytes can be split
        // before decoding and a malformed line does not affect its neighbours.
        std::size_t end = bytes.find('\n', from);
        if (end == std::string::npos)
            end = bytes.size();
        std::wstring wide;
        const bool ok = FromUtf8(bytes.substr(from, end - from), wide);
        AddLine(lines, ok ? &wide : nullptr, "UTF-8");
        from = end + 1;
    }
    return lines;
}

} // namespace Ctl
