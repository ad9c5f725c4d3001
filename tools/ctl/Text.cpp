// SPDX-License-Identifier: MIT
// Conversions between the locale's bytes, wide text and UTF-8.
#include "Text.h"

#include "TextConvert.h"

#include <cwchar>

namespace Ctl {

namespace {

// Decodes bytes; each invalid byte becomes U+FFFD and counts in bad.
std::wstring Decode(const std::string& bytes, std::size_t& bad) {
    std::wstring wide;
    std::mbstate_t state{};
    std::size_t at = 0;
    bad = 0;
    while (at < bytes.size()) {
        wchar_t c = 0;
        const std::size_t used = std::mbrtowc(&c, bytes.data() + at, bytes.size() - at, &state);
        if (used == static_cast<std::size_t>(-1) || used == static_cast<std::size_t>(-2)) {
            wide += L'\uFFFD';
            ++bad;
            state = std::mbstate_t{};
            ++at;
            continue;
        }
        wide += c;
        at += used == 0 ? 1 : used;
    }
    return wide;
}

} // namespace

bool LocalToWide(const std::string& bytes, std::wstring& wide) {
    std::size_t bad = 0;
    wide = Decode(bytes, bad);
    return bad == 0;
}

std::string WideToLocal(const std::wstring& wide) {
    if (wide.empty())
        return {};
    const std::string local = WideToAnsi(wide);
    // The window's conversion gives nothing when it cannot run at all; UTF-8 is still readable.
    return local.empty() ? WideToUtf8(wide) : local;
}

std::string LocalToUtf8(const std::string& bytes) {
    std::size_t bad = 0;
    return WideToUtf8(Decode(bytes, bad));
}

} // namespace Ctl
