// SPDX-License-Identifier: MIT
// What xq520ctl needs from the operating system beyond standard C++: Ctrl+C, the terminal, and
// putting a finished file in place. One implementation file per system.
#pragma once

#include <cstdio>
#include <string>

namespace Platform {

// Whether the --port value names a device by its path (/dev/ttyUSB0 here, \\.\COM12 on Windows)
// rather than by a COM number.
bool IsDevicePath(const std::string& port);

// The --port option's lines of the help, naming this system's port forms and tools.
extern const char kPortHelp[];
// The port forms, for the message that refuses a port.
extern const char kPortForms[];
// For a refused chip name, how this system's shells quote one, where the name looks quoted the
// wrong way (a sentence in parentheses), else empty.
std::string NameQuotingHint(const std::string& typed);
// Whether a word asks for the help as this system's programs are asked (/? on Windows).
bool IsHelpSwitch(const std::string& word);

// From now on the first Ctrl+C only raises the flag that Interrupted() reads, so a transfer can
// stop between pieces and close the chip's file; a second one ends the program at once.
void CatchInterrupt();
bool Interrupted();

// Whether standard error is a terminal, and its width in columns (80 when unknown).
bool StderrIsTerminal();
int TerminalColumns();

// What to do about a port failure with this error code (errno here, GetLastError() on Windows),
// as a sentence in parentheses; empty when there is nothing known to do.
std::string PortRemedy(int errorCode);

// Creates a new, empty file in the folder of path, named after it, for writing in binary mode.
// Returns it with its name in tempPath, or nullptr with the system's text in error.
std::FILE* CreateFileBeside(const std::string& path, std::string& tempPath, std::string& error);

// Gives the file temp the name path. Without replace an existing path is never replaced, even one
// that appeared since it was last checked. Returns false with the system's text in error.
bool MoveIntoPlace(const std::string& temp, const std::string& path, bool replace,
                   std::string& error);

} // namespace Platform
