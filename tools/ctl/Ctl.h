// SPDX-License-Identifier: MIT
// xq520ctl's whole run: arguments in, exit status out.
#pragma once

namespace Ctl {

int Main(int argc, char** argv);

} // namespace Ctl
