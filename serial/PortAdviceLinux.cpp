// SPDX-License-Identifier: MIT
// Open-failure advice on Linux: the ports folder's mappings and the device's group and mode.
#include "PortAdvice.h"

#include "DeviceAccess.h"
#include "PortMap.h"

#include <cerrno>
#include <cwchar>
#include <sys/stat.h>

namespace PortAdvice {

namespace {

// The locale's bytes (a path, a group's name) to wide; a byte that does not decode as "?".
std::wstring Widen(const std::string& text) {
    std::wstring out;
    std::mbstate_t state{};
    std::size_t at = 0;
    while (at < text.size()) {
        wchar_t c = 0;
        const std::size_t n = std::mbrtowc(&c, text.data() + at, text.size() - at, &state);
        if (n == static_cast<std::size_t>(-1) || n == static_cast<std::size_t>(-2)) {
            out += L'?';
            state = std::mbstate_t{};
            ++at;
            continue;
        }
        out += c;
        at += n == 0 ? 1 : n;
    }
    return out;
}

bool Mapped(int comNumber) {
    struct stat st {};
    return ::lstat(PortMap::LinkPath(comNumber).c_str(), &st) == 0;
}

} // namespace

std::wstring Hint(int error, const std::string& device, int comNumber) {
    switch (error) {
    case EBUSY:
        return L"another program holds the port: end it, or wait for it, and try again";
    case EACCES:
    case EPERM:
        return device.empty() ? L"" : Widen(DeviceAccess::AccessHint(device));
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
    return Widen(device);
}

} // namespace PortAdvice
