// SPDX-License-Identifier: MIT
// The COM-number map: which line COMn stands for, the same interface on every OS.
//
// Linux: COMn is the target of the link <ports folder>/COMn where that link exists, else
// /dev/ttyS<n-1>. The ports folder is $XDG_CONFIG_HOME/xq520dbg/ports, or
// ~/.config/xq520dbg/ports when XDG_CONFIG_HOME is unset, empty or relative. A link may name a
// device or a network line.
//
// Windows: string values "COMn" = rfc2217://HOST:PORT under
// HKEY_CURRENT_USER\Software\xq520dbg\Ports. Windows names its own ports, so only network names are
// mapped, and a COM number without one opens \\.\COMn as always.
//
// The program only reads the map; the simulator and xq520dbg-ports write it.
#pragma once

#include <string>
#include <vector>

namespace PortMap {

// Where the map lives, as messages show it: the ports folder (it may not exist) or the key.
std::string Location();

// Where COMn's entry lives: the link's path, or the key and the value's name.
std::string EntryLocation(int portNumber);

// What COMn opens: the mapped device (a relative link made absolute against the folder) or
// network name as it stands; else /dev/ttyS<n-1> on Linux, \\.\COMn on Windows.
std::string DeviceFor(int portNumber);

// COMn's entry as stored; empty when there is none, or none the map would use.
std::string MappedTo(int portNumber);

// Maps COMn to target, stored as given, replacing an older mapping in one step (COMn never goes
// missing in between); old receives the older target, empty when none. False with a message
// naming where the map lives when the system refuses.
bool Map(int portNumber, const std::string& target, std::string& old, std::string& error);

// Removes COMn's mapping; old receives what it was. False with a message when there was none, or
// the entry is not one of the map's (it is then left alone), or the system refuses.
bool Unmap(int portNumber, std::string& old, std::string& error);

// A simulator's own mappings, so that one left behind by a simulator ended by force is told from
// a user's own mapping to this PC (a tunnel, a local server), which must never be removed for
// it. MarkSimulated says COMn's mapping to target is a simulator's; Map and Unmap forget the mark.
// Windows keeps the marks beside the map; elsewhere a simulator's link dies with its terminal,
// nothing is kept and IsSimulated is always false.
bool MarkSimulated(int portNumber, const std::string& target);
bool IsSimulated(int portNumber, const std::string& target);

struct Mapping {
    int number = 0;
    std::string target; // as stored; empty for an entry named COMn that the map ignores
};

// Every entry for COM numbers in range, in numeric order.
std::vector<Mapping> List();

} // namespace PortMap
