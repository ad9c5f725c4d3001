// SPDX-License-Identifier: MIT
// The ports Windows lists in its device map.
#include <windows.h>

#include "SystemPorts.h"
#include "TextConvert.h"

#include <algorithm>

namespace SystemPorts {

// Reads the port names from the registry's device map and sorts them; if the key can't be opened,
// the list is empty.
std::vector<std::string> List() {
    std::vector<std::string> ports;
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"HARDWARE\\DEVICEMAP\\SERIALCOMM", 0, KEY_READ, &key) !=
        ERROR_SUCCESS)
        return ports;
    for (DWORD i = 0;; ++i) {
        wchar_t name[256];
        // RegEnumValueW overwrites both lengths, so they are set afresh on each pass.
        DWORD nameLength = 256;
        wchar_t data[64] = {};
        // One wchar_t is held back from the zeroed buffer, so data ends in a zero even if the
        // stored string has none.
        DWORD size = sizeof data - sizeof(wchar_t);
        DWORD type = 0;
        if (RegEnumValueW(key, i, name, &nameLength, nullptr, &type, reinterpret_cast<BYTE*>(data),
                          &size) != ERROR_SUCCESS)
            break;
        if (type == REG_SZ)
            ports.push_back(WideToUtf8(data));
    }
    RegCloseKey(key);
    std::sort(ports.begin(), ports.end(), [](const std::string& a, const std::string& b) {
        return a.size() != b.size() ? a.size() < b.size() : a < b;
    });
    return ports;
}

} // namespace SystemPorts
