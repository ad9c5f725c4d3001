// SPDX-License-Identifier: MIT
#include "../dlg/InputScan.h" // moved to the toolkit-free dialog behaviour
