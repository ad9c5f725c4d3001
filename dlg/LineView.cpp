// SPDX-License-Identifier: MIT
// The line view's copy of an exchange's calls and their lines.
#include "LineView.h"

#include <cwchar>

namespace {

// Adds to out rather than replacing it, so BytesText can put a length in front. Spaces stand
// between pairs only: 0x0A, 0xFF gives "0A FF". A count of 0 reads nothing, so an empty vector's
// pointer does no harm.
void AppendHex(std::wstring& out, const uint8_t* bytes, std::size_t count) {
    static constexpr wchar_t kDigits[] = L"0123456789ABCDEF";
    for (std::size_t i = 0; i < count; ++i) {
        if (i != 0)
            out += L' ';
        out += kDigits[bytes[i] >> 4];
        out += kDigits[bytes[i] & 0x0F];
    }
}

std::wstring BytesText(const std::vector<uint8_t>& bytes) {
    std::wstring out;
    if (bytes.size() <= CLineView::kFullBytes) {
        AppendHex(out, bytes.data(), bytes.size());
        return out;
    }
    // Reached from 17 bytes up: 17 bytes show as "17 bytes: ", bytes 0 to 3, the ellipsis and
    // bytes 13 to 16. The two ends cannot overlap while kFullBytes is at least twice kEdgeBytes.
    const std::size_t edge = CLineView::kEdgeBytes;
    out = std::to_wstring(bytes.size()) + L" bytes: ";
    AppendHex(out, bytes.data(), edge);
    out += L" \u2026 ";
    AppendHex(out, bytes.data() + bytes.size() - edge, edge);
    return out;
}

std::wstring Milliseconds(std::chrono::steady_clock::duration d) {
    wchar_t text[32];
    const double ms = std::chrono::duration<double, std::milli>(d).count();
    std::swprintf(text, 32, L"%.1f ms", ms);
    return text;
}

} // namespace

// Clearing here drops calls left by an exchange that was begun but never taken.
void CLineView::Begin() {
    m_calls.clear();
    m_keeping = true;
}

std::wstring CLineView::Take() {
    m_keeping = false;
    std::wstring lines = Format(m_calls);
    m_calls.clear();
    return lines;
}

void CLineView::OnLine(const LineEntry& entry) {
    if (!m_keeping)
        return;
    // The bytes are copied, so a kept call does not depend on the entry's buffer after this
    // returns.
    m_calls.push_back({entry.kind, entry.at,
                       std::vector<uint8_t>(entry.bytes, entry.bytes + entry.count), entry.asked,
                       entry.done, entry.failed});
}

std::wstring CLineView::Format(const std::vector<Call>& calls) {
    std::wstring out;
    // Points into calls, which must not change while the loop runs.
    const Call* lastWrite = nullptr;
    bool replyTimed = false;
    for (const Call& call : calls) {
        const bool write = call.kind == LineEntry::Kind::Write;
        std::wstring notes;
        const auto note = [&notes](const std::wstring& n) {
            notes += notes.empty() ? n : L", " + n;
        };
        // An empty read neither shows nor uses up the time: a write at 100 ms, an empty read, then
        // bytes at 112.5 ms give "none" and then "12.5 ms". Later reads stay untimed until another
        // write resets replyTimed.
        if (!write && !call.bytes.empty() && lastWrite != nullptr && !replyTimed) {
            note(Milliseconds(call.at - lastWrite->at));
            replyTimed = true;
        }
        // A failure hides the count; otherwise a short call, say 3 bytes done of 8 asked, reads "3
        // of 8".
        if (call.failed)
            note(L"failed");
        else if (call.done < call.asked)
            note(std::to_wstring(call.done) + L" of " + std::to_wstring(call.asked));
        out += write ? L"    \u2192 " : L"    \u2190 ";
        out += call.bytes.empty() ? std::wstring(L"none") : BytesText(call.bytes);
        if (!notes.empty())
            out += L"  (" + notes + L")";
        out += L'\n';
        if (write) {
            lastWrite = &call;
            replyTimed = false;
        }
    }
    return out;
}
