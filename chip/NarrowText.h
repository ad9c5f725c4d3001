// SPDX-License-Identifier: MIT
// The disk identification text's bytes to wide text, in the system's narrow character set: the
// locale's (LC_CTYPE) on Linux, the ANSI code page on Windows. One implementation file per OS.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace ChipLink {

// The block comes from a device, so bytes the set cannot decode become replacement characters and
// the rest still comes through.
std::wstring NarrowToWide(const uint8_t* bytes, std::size_t count);

} // namespace ChipLink
