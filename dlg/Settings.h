// SPDX-License-Identifier: MIT
// The window's few remembered choices, kept per user: on Linux in the file
// $XDG_CONFIG_HOME/xq520dbg/settings (default ~/.config/xq520dbg/settings), one "name=value" a
// line; on Windows as string values under HKCU\Software\xq520dbg. A store that cannot be read
// holds nothing; one that cannot be written keeps its old value (a choice is a convenience, never
// worth a box).
#pragma once

#include <optional>
#include <string>

namespace Settings {

// Whether the line view is on ("1") or off ("0").
inline constexpr char kShowBytes[] = "ShowBytes";
// The language the window starts in ("zh" or "en"), as last chosen in the menu.
inline constexpr char kLanguage[] = "Language";

std::optional<std::string> Load(const char* name);
bool Save(const char* name, const std::string& value);

std::optional<bool> LoadFlag(const char* name);
bool SaveFlag(const char* name, bool on);

} // namespace Settings
