// SPDX-License-Identifier: MIT
// CSerialException: a system error code (errno, GetLastError()) and the system's text for it.
#include "SerialPort.h"
#include "WideUtf8.h"

#include <cwchar>

std::string WideToUtf8(const std::wstring& text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        auto c = static_cast<uint32_t>(text[i]);
        // Where wide text is UTF-16 (Windows), a surrogate pair is one character.
        if (sizeof(wchar_t) == 2 && c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size()) {
            const auto low = static_cast<uint32_t>(text[i + 1]);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                ++i;
            }
        }
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
            c = 0xFFFD;
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

CSerialException::CSerialException(int errorCode, std::wstring message)
    : m_errorCode(errorCode), m_message(std::move(message)) {
    if (m_message.size() > kMaxMessage)
        m_message.resize(kMaxMessage);
    m_what = WideToUtf8(m_message);
}

int CSerialException::GetErrorCode() const {
    return m_errorCode;
}

std::wstring CSerialException::GetErrorMessage() const {
    return m_message;
}

const char* CSerialException::what() const noexcept {
    return m_what.c_str();
}
