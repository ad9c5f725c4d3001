// SPDX-License-Identifier: MIT
#include "../dlg/FileName.h" // moved to the toolkit-free dialog behaviour
