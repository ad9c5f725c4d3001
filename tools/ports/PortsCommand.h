// SPDX-License-Identifier: MIT
// The xq520dbg-ports command: arguments in, text out, exit status back.
#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace Ports {

// Exit statuses.
constexpr int kSuccess = 0;
constexpr int kFailure = 1; // the machine or the folder refused (missing device, not mapped, ...)
constexpr int kUsage = 2;   // the arguments make no sense

// Runs the command on its arguments (without the program's name): none or "list", "map N DEVICE",
// "map N rfc2217://HOST:PORT", "unmap N", "--help", "--version". N is a COM number as every
// program takes it (ComNumber.h). Reports go to out, errors to err.
//
// Test hooks on Linux: XQ520_DEV_ROOT and XQ520_SYS_ROOT (default /dev and /sys) replace the
// folders that the listing and the by-id lookup read; the ports folder follows XDG_CONFIG_HOME.
int RunPortsCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// Whether the user may open a device for reading and writing. Root may open anything, so the
// tests give their own answer.
using MayOpen = std::function<bool(const std::string& device)>;
int RunPortsCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                    const MayOpen& mayOpen);

} // namespace Ports
