// SPDX-License-Identifier: MIT
// The one rule for characters a line may show as they are: a device's bytes never carry a line
// break or a terminal's escape sequence into the window's log or xq520ctl's output.
#include "Printable.h"

#include <gtest/gtest.h>

TEST(Printable, ControlCharactersShowAsDots) {
    const struct {
        const wchar_t* name;
        std::wstring in;
        std::wstring out;
    } cases[] = {
        {L"plain text and Chinese", L"XQSIM 磁盘 1.00", L"XQSIM 磁盘 1.00"},
        {L"an escape sequence (ESC [)", L"XQ\x1b[2JSIM", L"XQ.[2JSIM"},
        {L"the one-byte CSI (0x9B) and other C1", std::wstring(L"a\x9b") + L"1m\x85z", L"a.1m.z"},
        {L"line breaks, tab, DEL, zero", std::wstring(L"1\r\n2\t3\x7f") + L'\0', L"1..2.3.."},
        {L"non-breaking space and soft hyphen are characters", L"\xa0\xad", L"\xa0\xad"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Printable(c.in), c.out) << c.name;
}
