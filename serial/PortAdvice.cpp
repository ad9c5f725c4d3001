// SPDX-License-Identifier: MIT
// The parts of an open failure's message that every system shares.
#include "PortAdvice.h"

namespace PortAdvice {

std::wstring Reason(const std::wstring& message, const std::string& device) {
    const std::wstring shown = DeviceShown(device, 0);
    if (shown.empty())
        return message;
    const std::size_t at = message.rfind(L": " + shown);
    return at == std::wstring::npos || at == 0 ? message : message.substr(0, at);
}

std::wstring ReasonAndHint(int error, const std::wstring& message, const std::string& device,
                           int comNumber) {
    const std::wstring hint = Hint(error, device, comNumber);
    const std::wstring reason = Reason(message, device);
    return hint.empty() ? reason : reason + L" (" + hint + L")";
}

std::wstring OpenFailureLine(int error, const std::wstring& message, const std::string& device,
                             int comNumber) {
    const std::wstring shown = DeviceShown(device, comNumber);
    std::wstring name = comNumber > 0 ? L"COM" + std::to_wstring(comNumber) : shown;
    if (comNumber > 0 && !shown.empty())
        name += L" (" + shown + L")";
    return L"cannot open " + name + L": " + ReasonAndHint(error, message, device, comNumber);
}

std::wstring OpenFailureDetail(int error, const std::wstring& message, const std::string& device,
                               int comNumber) {
    const std::wstring shown = DeviceShown(device, comNumber);
    return (shown.empty() ? L"" : shown + L": ") + ReasonAndHint(error, message, device, comNumber);
}

} // namespace PortAdvice
