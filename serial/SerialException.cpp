// SPDX-License-Identifier: MIT
// CSerialException: a system error code (errno, GetLastError()) and the system's text for it.
#include "SerialPort.h"
#include "TextConvert.h"

#include <cwchar>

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
