// SPDX-License-Identifier: MIT
// The narrow text of Linux: the locale's character set (LC_CTYPE), converted with iconv and
// mbrtowc; the C library's error texts.
#include "TextConvert.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <cwchar>
#include <iconv.h>
#include <langinfo.h>

std::string WideToAnsi(const std::wstring& text) {
    return WideToAnsi(text, nl_langinfo(CODESET));
}

namespace {

// One iconv pass over [in, in + inLeft) into out, growing through E2BIG. Returns 0, or the errno
// that stopped it with in and inLeft at the offending input. in == nullptr flushes the shift state.
int ConvertInto(iconv_t cd, char*& in, size_t& inLeft, std::string& out) {
    char chunk[256];
    for (;;) {
        char* outPtr = chunk;
        size_t outLeft = sizeof chunk;
        const size_t rc = in != nullptr ? iconv(cd, &in, &inLeft, &outPtr, &outLeft)
                                        : iconv(cd, nullptr, nullptr, &outPtr, &outLeft);
        const int err = rc == static_cast<size_t>(-1) ? errno : 0;
        out.append(chunk, sizeof chunk - outLeft);
        if (err != E2BIG) {
            return err;
        }
    }
}

} // namespace

std::string WideToAnsi(const std::wstring& text, const char* charset) {
    if (text.empty()) {
        return {};
    }
    iconv_t cd = iconv_open(charset, "WCHAR_T");
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        return {};
    }
    std::string out;
    // A character the set lacks becomes the set's own "?", converted like the rest so that a
    // stateful set stays in step; the raw byte only if even that fails.
    const auto putQuestionMark = [&] {
        wchar_t question[] = L"?";
        char* q = reinterpret_cast<char*>(question);
        size_t qLeft = sizeof(wchar_t);
        if (ConvertInto(cd, q, qLeft, out) != 0) {
            out.push_back('?');
        }
    };
    const auto convert = [&](const wchar_t* first, std::size_t count) {
        char* in = reinterpret_cast<char*>(const_cast<wchar_t*>(first));
        size_t inLeft = count * sizeof(wchar_t);
        int err = 0;
        while (inLeft > 0) {
            err = ConvertInto(cd, in, inLeft, out);
            if (err != EILSEQ) {
                break;
            }
            putQuestionMark();
            in += sizeof(wchar_t);
            inLeft -= sizeof(wchar_t);
            err = 0;
        }
        return err;
    };
    // glibc's converters skip the Unicode tag characters (U+E0000 to U+E007F) without a trace
    // where the set lacks them; each goes alone, so that a character dropped shows as "?".
    const auto isTag = [](wchar_t c) { return c >= 0xE0000 && c <= 0xE007F; };
    int err = 0;
    const wchar_t* at = text.data();
    const wchar_t* const end = at + text.size();
    while (err == 0 && at < end) {
        const wchar_t* tag = std::find_if(at, end, isTag);
        err = convert(at, static_cast<std::size_t>(tag - at));
        if (err == 0 && tag < end) {
            const std::size_t before = out.size();
            err = convert(tag, 1);
            if (err == 0 && out.size() == before) {
                putQuestionMark();
            }
            ++tag;
        }
        at = tag;
    }
    if (err == 0) {
        char* flush = nullptr;
        size_t none = 0;
        err = ConvertInto(cd, flush, none, out);
    }
    iconv_close(cd);
    return err == 0 ? out : std::string();
}

std::wstring NarrowToWide(const uint8_t* bytes, std::size_t count, std::size_t* invalid) {
    std::wstring text;
    std::size_t bad = 0;
    std::mbstate_t state{};
    std::size_t at = 0;
    while (at < count) {
        wchar_t wide = 0;
        const std::size_t used =
            std::mbrtowc(&wide, reinterpret_cast<const char*>(bytes + at), count - at, &state);
        if (used == static_cast<std::size_t>(-2)) { // the bytes end inside a character
            text += L'\uFFFD';
            ++bad;
            break;
        }
        if (used == static_cast<std::size_t>(-1)) {
            text += L'\uFFFD';
            ++bad;
            state = std::mbstate_t{};
            ++at;
            continue;
        }
        text += wide;
        at += std::max<std::size_t>(used, 1); // a zero byte is a character of its own
    }
    if (invalid != nullptr)
        *invalid = bad;
    return text;
}

std::string ErrnoText(int error) {
    char buffer[256];
    // GNU strerror_r returns the text, which may or may not live in buffer.
    return strerror_r(error, buffer, sizeof buffer);
}

std::wstring SystemErrorText(unsigned long code) {
    return NarrowToWide(ErrnoText(static_cast<int>(code)));
}
