// SPDX-License-Identifier: MIT
// What a port name typed on a command line looks like, before any program opens it.
#pragma once

#include <string>

// Whether name begins as a URL does, SCHEME:// (a letter, then letters, digits, "+", "-" or "."):
// then it names a network line, of a kind only if the scheme is rfc2217, and never a device path
// relative to the current folder.
bool HasUrlScheme(const std::string& name);
