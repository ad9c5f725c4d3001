// SPDX-License-Identifier: MIT
// xq520dbg --simulate: a simulated chip for the window, started without a console.
#pragma once

#include <string>

namespace SimulatedChip {

// Starts xq520sim.exe (beside this program, with no console window) on the first COM number of
// the window's list that Windows does not have and no running simulator holds, and waits until
// it has mapped that number; it stops, removing the mapping and its disk folder, when this
// process ends. Mappings to a simulator on this PC that no longer answers are removed first.
// Returns the COM number, or 0 with the reason in problem.
int Start(std::string& problem);

} // namespace SimulatedChip
