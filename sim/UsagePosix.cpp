// SPDX-License-Identifier: MIT
// The simulator's help on Linux: a pseudo-terminal linked in the ports folder, or RFC 2217.
#include "SimOptions.h"

namespace xq520sim {

// Holds the option descriptions that the shared help takes from this OS. The fields are filled by
// position, so their order must follow UsageTexts: two swapped strings would still compile and
// describe the wrong options. The lone nullptr is the watch entry, as --watch does not exist here,
// whereas --with keeps its text although main refuses it with status 2. The defaults quoted, COM 1
// and 30000, repeat values set in SimOptions.h and must change with them.
const UsageTexts kUsage = {
    "Usage: xq520sim [options]\n"
    "Acts as an XQ520 chip on a pseudo-terminal that xq520dbg opens as COM N, or as an\n"
    "RFC 2217 server that it reaches over TCP.\n"
    "\n",
    "serve as COM N, 1 to 255 (default 1): links it in the ports folder",
    "serve the chip over RFC 2217 on a TCP port instead (HOST 127.0.0.1\n"
    "unless given, PORT 0 picks a free one); prints rfc2217://HOST:PORT;\n"
    "with --com N, maps COM N to it. RFC 2217 has no authentication:\n"
    "give another HOST only on a network you trust",
    "with --rfc2217: a client that has sent and received nothing for\n"
    "MS milliseconds gives the line to a newcomer (default 30000);\n"
    "while it is active, a newcomer reads \"Port already in use\"",
    "(Windows) start PROGRAM once ready, from the simulator's folder\n"
    "unless a path is given, and stop when it ends: --com 1 --with\n"
    "xq520dbg.exe tries the window on a simulated chip",
    nullptr,
    "DIR",
    "the disk's root folder, kept at exit (default: a new temporary\n"
    "folder, removed at exit)",
    "keep the new temporary disk folder at exit",
    "no 9600-baud pacing: bytes move as fast as the terminal allows",
    "print every frame in and every reply out, in hex, on stderr",
};

} // namespace xq520sim
