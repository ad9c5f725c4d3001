// SPDX-License-Identifier: MIT
// xq520ctl: the XQ520's exchanges and whole-file copies from the command line.
#include "Ctl.h"

int main(int argc, char** argv) {
    return Ctl::Main(argc, argv);
}
