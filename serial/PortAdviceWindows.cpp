// SPDX-License-Identifier: MIT
// Open-failure advice on Windows, where the COM number is the device's own name.
#include "PortAdvice.h"

#include "NetworkLine.h"

#include <windows.h>

namespace PortAdvice {

std::wstring Hint(int error, const std::string& device, int) {
    if (SerialLines::IsNetworkName(device))
        return NetworkHint(error);
    switch (static_cast<unsigned long>(error)) {
    case ERROR_ACCESS_DENIED:
        return L"another program holds the port: end it, or wait for it, and try again";
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
        return L"Device Manager lists the COM ports under \"Ports (COM & LPT)\"";
    case ERROR_GEN_FAILURE:
    case ERROR_BAD_COMMAND:
    case ERROR_OPERATION_ABORTED:
        return L"the device went away: is the adapter still plugged in?";
    default:
        return {};
    }
}

std::wstring DeviceShown(const std::string& device, int comNumber) {
    if (comNumber > 0)
        return {}; // \\.\COM7 says nothing that COM7 does not
    std::wstring wide;
    for (const char c : device)
        wide += static_cast<wchar_t>(static_cast<unsigned char>(c));
    return wide;
}

} // namespace PortAdvice
