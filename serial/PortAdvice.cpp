// SPDX-License-Identifier: MIT
// The parts of an open failure's message that every system shares.
#include "PortAdvice.h"

#include "NetSocket.h"

namespace PortAdvice {

// Words a failed open from the error code, the exception's message and the device tried.
// ReasonAndHint joins the parts: Reason cuts the device off the message, Hint adds the advice, and
// OpenFailureLine and OpenFailureDetail put the port's name in front. Hint and DeviceShown differ
// by system.
std::wstring ComHint(TextId id, int comNumber, Lang lang) {
    return FormatText(Text(id, lang), comNumber);
}

std::wstring NetworkHint(int error, Lang lang) {
    NetFailure kind{};
    if (!NetFailureOf(error, kind))
        return {};
    switch (kind) {
    case NetFailure::Busy:
        return Text(TextId::kServerBusyHint, lang);
    case NetFailure::Refused:
        return Text(TextId::kServerRefusedHint, lang);
    case NetFailure::Lost:
        return Text(TextId::kServerLostHint, lang);
    case NetFailure::TimedOut:
        return Text(TextId::kServerTimedOutHint, lang);
    // An empty hint makes ReasonAndHint give the reason alone, without brackets.
    case NetFailure::BadName:
    case NetFailure::Protocol:
        break;
    }
    return {};
}

std::wstring Reason(const std::wstring& message, const std::string& device) {
    // The 0 matters on Windows, where DeviceShown returns nothing for a positive COM number and
    // the device would stay in the message.
    const std::wstring shown = DeviceShown(device, 0);
    if (shown.empty())
        return message;
    // The last match is the cut: "Access denied: /dev/ttyS6" is cut at 13, leaving "Access
    // denied". A match at 0 would leave no reason, so the message then stays whole.
    const std::size_t at = message.rfind(L": " + shown);
    return at == std::wstring::npos || at == 0 ? message : message.substr(0, at);
}

std::wstring ReasonAndHint(int error, const std::wstring& message, const std::string& device,
                           int comNumber, Lang lang) {
    const std::wstring hint = Hint(error, device, comNumber, lang);
    const std::wstring reason = Reason(message, device);
    return hint.empty() ? reason : reason + L" (" + hint + L")";
}

std::wstring OpenFailureLine(int error, const std::wstring& message, const std::string& device,
                             int comNumber) {
    const std::wstring shown = DeviceShown(device, comNumber);
    std::wstring name = comNumber > 0 ? L"COM" + std::to_wstring(comNumber) : shown;
    if (comNumber > 0 && !shown.empty())
        name += L" (" + shown + L")";
    // No language is passed, so the hint is in English like the fixed words before it.
    return L"cannot open " + name + L": " + ReasonAndHint(error, message, device, comNumber);
}

std::wstring OpenFailureDetail(int error, const std::wstring& message, const std::string& device,
                               int comNumber, Lang lang) {
    const std::wstring shown = DeviceShown(device, comNumber);
    return (shown.empty() ? L"" : shown + L": ") +
           ReasonAndHint(error, message, device, comNumber, lang);
}

} // namespace PortAdvice
