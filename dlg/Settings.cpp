// SPDX-License-Identifier: MIT
// Flags over the per-OS stores of names and values.
#include "Settings.h"

std::optional<bool> Settings::LoadFlag(const char* name) {
    const std::optional<std::string> value = Load(name);
    if (value == "1")
        return true;
    if (value == "0")
        return false;
    return std::nullopt;
}

bool Settings::SaveFlag(const char* name, bool on) {
    return Save(name, on ? "1" : "0");
}
