// SPDX-License-Identifier: MIT
// Conversions between the locale's bytes, wide text and UTF-8, over text/'s.
#include "Text.h"

#include "TextConvert.h"

namespace Ctl {

bool LocalToWide(const std::string& bytes, std::wstring& wide) {
    std::size_t invalid = 0;
    wide = NarrowToWide(bytes, &invalid);
    return invalid == 0;
}

std::string WideToLocal(const std::wstring& wide) {
    if (wide.empty())
        return {};
    const std::string local = WideToAnsi(wide);
    // The window's conversion gives nothing when it cannot run at all; UTF-8 is still readable.
    return local.empty() ? WideToUtf8(wide) : local;
}

std::string LocalToUtf8(const std::string& bytes) {
    return WideToUtf8(NarrowToWide(bytes));
}

} // namespace Ctl
