// SPDX-License-Identifier: MIT
// The parts of an open failure's message that every system shares.
#include "PortAdvice.h"

#include "NetSocket.h"

namespace PortAdvice {

std::wstring NetworkHint(int error) {
    NetFailure kind{};
    if (!NetFailureOf(error, kind))
        return {};
    switch (kind) {
    case NetFailure::Busy:
        return L"another client is using that port of the server: wait until it disconnects, "
               L"and try again";
    case NetFailure::Refused:
        return L"is the server (ser2net, or xq520sim --rfc2217) running there, with its serial "
               L"device, and is the port number right?";
    case NetFailure::Lost:
        return L"the connection to the server was lost: is the server still running, and the "
               L"network up?";
    case NetFailure::TimedOut:
        return L"is the host reachable, and is an RFC 2217 server listening on that port?";
    case NetFailure::BadName:
    case NetFailure::Protocol:
        break;
    }
    return {};
}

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
