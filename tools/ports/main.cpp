// SPDX-License-Identifier: MIT
// xq520dbg-ports: serial devices and COM numbers for xq520dbg.
#include "PortsCommand.h"

#include <iostream>

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    return Ports::RunPortsCommand(args, std::cout, std::cerr);
}
