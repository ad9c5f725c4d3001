// SPDX-License-Identifier: MIT
// What a user who may not open a serial device can do about it, read from the device's group and
// mode. The window's open-failure box and the ports command give the same advice from here.
#pragma once

#include "Lang.h"

#include <string>
#include <sys/types.h>

namespace DeviceAccess {

// The group whose members may read and write a device of this mode and group: its name (or its
// number when the system has no name for it), or "" when no group helps: the group may not both
// read and write, or it is root's own group, which nobody should join to use a serial port.
std::string GroupThatMayOpen(mode_t mode, gid_t gid);

// One clause of advice for a device the user may not open, from its group and mode (following
// links): join the group that may, with the command that does it; or, where no group may, that
// only an administrator can grant access (a udev rule). "" when the device cannot be looked at.
std::string AccessHint(const std::string& device);
// The same in lang, as wide text.
std::wstring AccessHint(const std::string& device, Lang lang);

// The message of a failed open: the system's text for error, ": " and the device; for a refusal
// (EACCES, EPERM) the access hint follows in parentheses.
std::string OpenFailureText(int error, const std::string& device);

} // namespace DeviceAccess
