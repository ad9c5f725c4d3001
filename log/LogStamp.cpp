// SPDX-License-Identifier: MIT
// The log's time stamp from the C library's local time and wide time formatting.
#include "LogStamp.h"

#include <cwchar>

std::wstring FormatLogStamp(const std::tm& local) {
    wchar_t buffer[128];
    const std::size_t n = std::wcsftime(buffer, 128, L"%H:%M:%S\t", &local);
    return std::wstring(buffer, n);
}

std::wstring LogStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
#ifdef _WIN32
    const bool ok = localtime_s(&local, &now) == 0;
#else
    const bool ok = localtime_r(&now, &local) != nullptr;
#endif
    return ok ? FormatLogStamp(local) : std::wstring();
}
