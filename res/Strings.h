// SPDX-License-Identifier: MIT
// The program's name, version and resource paths (UTF-8); its texts are in text/Texts.h.
#pragma once

#include "xq520_version.h"

namespace Res {

inline constexpr char kProgramName[] = "xq520dbg";
inline constexpr char kVersion[] = XQ520_VERSION;

inline constexpr char kIconApp[] = ":/icons/xq520dbg.png";   // 128: plug on a cable, 32x32
inline constexpr char kIconLedOff[] = ":/icons/led_off.png"; // 130: dark green lamp, 16x16
inline constexpr char kIconLedOn[] = ":/icons/led_on.png";   // 131: bright green lamp, 16x16

// Registers the compiled-in images; needed once before the first icon is loaded, because the
// resources live in a static library whose object the linker would otherwise leave out.
void InitResources();

} // namespace Res
