// SPDX-License-Identifier: MIT
// The simulator's help on Windows, where it serves RFC 2217 on the loopback and maps a COM number
// to it: nothing of pseudo-terminals or of Linux's ports folder.
#include "SimOptions.h"

namespace xq520sim {

const UsageTexts kUsage = {
    "Usage: xq520sim [options]\n"
    "Acts as an XQ520 chip for xq520dbg and xq520ctl without hardware. It serves the chip\n"
    "over RFC 2217 on this PC (rfc2217://127.0.0.1:PORT) and, with --com N, maps COM N to\n"
    "it under HKEY_CURRENT_USER\\Software\\xq520dbg\\Ports until it stops, so that\n"
    "xq520dbg's COM list and xq520ctl -p COMN reach it. Ctrl+C stops it. The Start-menu\n"
    "item \"xq520dbg with a simulated chip\" starts it with the window.\n"
    "\n",
    "map COM N, 1 to 255, to the simulated chip while it runs",
    "the TCP port to serve on (HOST 127.0.0.1 unless given; PORT 0,\n"
    "the default, picks a free one). RFC 2217 has no authentication:\n"
    "give another HOST only on a network you trust",
    "a client that has sent and received nothing for MS milliseconds\n"
    "gives the line to a newcomer (default 30000); while it is\n"
    "active, a newcomer reads \"Port already in use\"",
    "start PROGRAM once ready (from xq520sim.exe's folder unless a\n"
    "path is given) and stop when it ends",
    "stop when the process PID ends (xq520dbg --simulate gives its own)",
    "FOLDER",
    "the disk's root folder, kept at exit (default: a new folder\n"
    "%TEMP%\\xq520sim-disk.NUMBER, removed at exit)",
    "keep that new folder at exit",
    "no 9600-baud pacing: bytes move as fast as the network allows",
    "print every frame in and every reply out, in hex",
};

} // namespace xq520sim
