// SPDX-License-Identifier: MIT
// Open-failure advice on Windows, where the COM number is the device's own name.
#include "PortAdvice.h"

#include "NetworkName.h"
#include "PortMap.h"

#include <winsock2.h>

#include <windows.h>

namespace PortAdvice {

namespace {

// COM N still mapped by a simulator on this PC that refuses connections: one that was ended by
// force, which had no chance to remove its mapping. The mapping goes now, so the next start of
// the simulated chip finds the number free. A user's own mapping to this PC is never touched.
bool RemovedStaleSimulator(int error, const std::string& device, int comNumber) {
    std::string host, port, old, problem;
    return error == WSAECONNREFUSED && comNumber > 0 &&
           SerialLines::ParseNetworkName(device, host, port) && host == "127.0.0.1" &&
           PortMap::IsSimulated(comNumber, device) && PortMap::Unmap(comNumber, old, problem);
}

} // namespace

std::wstring Hint(int error, const std::string& device, int comNumber, Lang lang) {
    if (RemovedStaleSimulator(error, device, comNumber))
        return ComHint(TextId::kSimulatorEndedHint, comNumber, lang);
    if (SerialLines::IsNetworkName(device))
        return NetworkHint(error, lang);
    switch (static_cast<unsigned long>(error)) {
    case ERROR_ACCESS_DENIED:
        return Text(TextId::kPortBusyHint, lang);
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
        return Text(TextId::kDeviceManagerHint, lang);
    case ERROR_GEN_FAILURE:
    case ERROR_BAD_COMMAND:
    case ERROR_OPERATION_ABORTED:
        return Text(TextId::kDeviceGoneHint, lang);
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
