// SPDX-License-Identifier: MIT
// Which device a COM number stands for on Linux.
//
// COMn is the target of the link <ports folder>/COMn where that link exists, else /dev/ttyS<n-1>.
// The ports folder is $XDG_CONFIG_HOME/xq520dbg/ports, or ~/.config/xq520dbg/ports when
// XDG_CONFIG_HOME is unset or empty. The program only reads the folder; the simulator and the
// ports command write links there.
#pragma once

#include <string>

namespace PortMap {

// The ports folder (it may not exist).
std::string PortsFolder();

// The path of the link for COMn inside the ports folder (it may not exist).
std::string LinkPath(int portNumber);

// The device COMn opens: the link's target (made absolute against the folder when relative; a
// network name rfc2217://HOST:PORT as it stands), or /dev/ttyS<n-1>.
std::string DeviceFor(int portNumber);

} // namespace PortMap
