// SPDX-License-Identifier: MIT
// Open-failure advice on Linux: the ports folder's mappings and the device's group and mode.
#include "PortAdvice.h"

#include "NetworkName.h"
#include "TextConvert.h"

#include "DeviceAccess.h"
#include "PortMap.h"

#include <cerrno>
#include <cwchar>
#include <sys/stat.h>

namespace PortAdvice {

namespace {

bool Mapped(int comNumber) {
    struct stat st {};
    return ::lstat(PortMap::EntryLocation(comNumber).c_str(), &st) == 0;
}

} // namespace

std::wstring Hint(int error, const std::string& device, int comNumber) {
    if (SerialLines::IsNetworkName(device))
        return NetworkHint(error);
    switch (error) {
    case EBUSY:
        return L"another program holds the port: end it, or wait for it, and try again";
    case EACCES:
    case EPERM:
        return device.empty() ? L"" : NarrowToWide(DeviceAccess::AccessHint(device));
    case ENOENT:
    case ENODEV:
    case ENXIO:
        if (comNumber > 0 && !Mapped(comNumber))
            return L"COM" + std::to_wstring(comNumber) +
                   L" is mapped to no device: map one with xq520dbg-ports";
        if (comNumber > 0)
            return L"COM" + std::to_wstring(comNumber) +
                   L" is mapped to a device that is not there: is the adapter plugged in? "
                   L"xq520dbg-ports lists the serial devices";
        return L"xq520dbg-ports lists the serial devices and maps a COM number to one";
    case EIO:
        return L"the device went away: is the adapter still plugged in?";
    default:
        return {};
    }
}

std::wstring DeviceShown(const std::string& device, int) {
    return NarrowToWide(device);
}

} // namespace PortAdvice
