// SPDX-License-Identifier: MIT
// The settings as string values under HKCU\Software\xq520dbg.
#include "Settings.h"

#include "TextConvert.h"

#include <windows.h>

namespace {

constexpr wchar_t kKey[] = L"Software\\xq520dbg";

} // namespace

std::optional<std::string> Settings::Load(const char* name) {
    const std::wstring valueName = Utf8ToWide(name);
    // Room for 255 characters and the terminator; a longer value makes the read fail and counts as
    // not stored.
    wchar_t data[256];
    DWORD size = sizeof data;
    // RRF_RT_REG_SZ refuses values of other types, and RegGetValueW ensures the terminator that
    // the conversion below relies on.
    if (RegGetValueW(HKEY_CURRENT_USER, kKey, valueName.c_str(), RRF_RT_REG_SZ, nullptr, data,
                     &size) != ERROR_SUCCESS)
        return std::nullopt;
    return WideToUtf8(data);
}

bool Settings::Save(const char* name, const std::string& value) {
    HKEY key = nullptr;
    // Opens the key if it exists and creates it otherwise.
    if (RegCreateKeyExW(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key,
                        nullptr) != ERROR_SUCCESS)
        return false;
    const std::wstring valueName = Utf8ToWide(name);
    const std::wstring data = Utf8ToWide(value);
    // The size is in bytes and includes the terminator: "zh" takes (2 + 1) * 2 = 6.
    const LONG rc = RegSetValueExW(key, valueName.c_str(), 0, REG_SZ,
                                   reinterpret_cast<const BYTE*>(data.c_str()),
                                   static_cast<DWORD>((data.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(key);
    return rc == ERROR_SUCCESS;
}
