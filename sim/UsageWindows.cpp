// SPDX-License-Identifier: MIT
// The simulator's help on Windows, where it serves RFC 2217 on the loopback and maps a COM number
// to it: nothing of pseudo-terminals or of Linux's ports folder.
#include "SimOptions.h"

namespace xq520sim {

const char* UsageOptions() {
    return "Usage: xq520sim [options]\n"
           "Acts as an XQ520 chip for xq520dbg and xq520ctl without hardware. It serves the chip\n"
           "over RFC 2217 on this PC (rfc2217://127.0.0.1:PORT) and, with --com N, maps COM N to\n"
           "it under HKEY_CURRENT_USER\\Software\\xq520dbg\\Ports until it stops, so that\n"
           "xq520dbg's COM list and xq520ctl -p COMN reach it. Ctrl+C stops it. The Start-menu\n"
           "item \"xq520dbg with a simulated chip\" starts it with the window.\n"
           "\n"
           "  --com N          map COM N, 1 to 255, to the simulated chip while it runs\n"
           "  --rfc2217 [HOST:]PORT\n"
           "                   the TCP port to serve on (HOST 127.0.0.1 unless given; PORT 0,\n"
           "                   the default, picks a free one). RFC 2217 has no authentication:\n"
           "                   give another HOST only on a network you trust\n"
           "  --idle-limit MS  a client that has sent and received nothing for MS milliseconds\n"
           "                   gives the line to a newcomer (default 30000); while it is\n"
           "                   active, a newcomer reads \"Port already in use\"\n"
           "  --with PROGRAM   start PROGRAM once ready (from xq520sim.exe's folder unless a\n"
           "                   path is given) and stop when it ends\n"
           "  --watch PID      stop when the process PID ends (xq520dbg --simulate gives its own)\n"
           "  --disk FOLDER    the disk's root folder, kept at exit (default: a new folder\n"
           "                   %TEMP%\\xq520sim-disk.NUMBER, removed at exit)\n"
           "  --keep-disk      keep that new folder at exit\n"
           "  --fast           no 9600-baud pacing: bytes move as fast as the network allows\n"
           "  --chunk N        largest chunk of a transfer, 1 to 255 (default 255)\n"
           "  --trace          print every frame in and every reply out, in hex\n";
}

} // namespace xq520sim
