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

// Picks the Linux hint for a failed open from its errno, the device and the COM number. Network
// names branch off first; for a missing device, Mapped tells a COM number without an entry from
// one whose device is gone. It uses lstat, which looks at the entry itself, so a link to a
// vanished device still counts as mapped.
bool Mapped(int comNumber) {
    struct stat st {};
    return ::lstat(PortMap::EntryLocation(comNumber).c_str(), &st) == 0;
}

} // namespace

std::wstring Hint(int error, const std::string& device, int comNumber, Lang lang) {
    // Must precede the switch, whose hints speak of local devices.
    if (SerialLines::IsNetworkName(device))
        return NetworkHint(error, lang);
    switch (error) {
    case EBUSY:
        return Text(TextId::kPortBusyHint, lang);
    case EACCES:
    case EPERM:
        return device.empty() ? L"" : DeviceAccess::AccessHint(device, lang);
    case ENOENT:
    case ENODEV:
    case ENXIO:
        if (comNumber > 0 && !Mapped(comNumber))
            return ComHint(TextId::kUnmappedHint, comNumber, lang);
        if (comNumber > 0)
            return ComHint(TextId::kMappedDeviceMissingHint, comNumber, lang);
        return Text(TextId::kPortsToolHint, lang);
    case EIO:
        return Text(TextId::kDeviceGoneHint, lang);
    default:
        return {};
    }
}

std::wstring DeviceShown(const std::string& device, int) {
    return NarrowToWide(device);
}

} // namespace PortAdvice
