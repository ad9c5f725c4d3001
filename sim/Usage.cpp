// SPDX-License-Identifier: MIT
// The simulator's help: the part every OS has, after what this OS's simulator serves.
#include "SimOptions.h"

namespace xq520sim {

std::string UsageText() {
    return std::string(UsageOptions()) +
           "  -h, --help       print this text\n"
           "  -V, --version    print the version\n"
           "\n"
           "Faults:\n"
           "  --no-disk        no disk attached: disk and file commands give status 0x82\n"
           "  --silent         never answer\n"
           "  --stall-after N  fall silent after N replies\n"
           "  --gap MS         pause MS milliseconds between the bytes of a reply\n"
           "  --oversize       transfer chunks 16 bytes longer than what is left\n"
           "  --noise          send a stray byte whenever the line has been quiet for 250 ms\n";
}

} // namespace xq520sim
