// SPDX-License-Identifier: MIT
// What xq520dbg-ports says and checks differently per OS: the devices it lists and whether a
// device path may be mapped (Linux), or the ports Windows names itself, which are never mapped.
// The commands, the options and the map's handling are PortsCommand.cpp's, the same on both.
#pragma once

#include "PortMap.h"
#include "PortsCommand.h"

#include <ostream>
#include <string>
#include <vector>

namespace Ports {

constexpr const char* kProgram = "xq520dbg-ports";

// "xq520dbg-ports: " before an error, to err.
std::ostream& Error(std::ostream& err);

// text, then spaces up to width: the listing's columns.
std::string Pad(const std::string& text, std::size_t width);

// Reports a usage error, then the usage; returns kUsage.
int UsageError(std::ostream& err, const std::string& problem);

// Maps COMn to target and reports "COMn -> target", with the target it replaces; false after
// reporting the map's refusal.
bool MapAndReport(int number, const std::string& target, std::ostream& out, std::ostream& err);

namespace Platform {

// The forms of "map N ..." the usage lists, and the target named when one is missing.
extern const std::vector<std::string> kMapForms;
extern const char* const kMapTarget;

// The usage's paragraph on what the program does and where the map lives.
void PrintAbout(std::ostream& out);

// What the help says of -h and --help (and of /?, which the option parser takes on Windows).
extern const char* const kHelpText;

// How the listing speaks of the map's entries ("links in", "values in"), and its closing line on
// what a number without one opens.
extern const char* const kEntriesIn;
extern const char* const kOtherNumbers;

// Whether the user may open a device, when the caller gave no answer of its own.
bool MayOpenDevice(const std::string& device);

// The serial devices or ports of this machine, the listing's first part.
void PrintDevices(const MayOpen& mayOpen, std::ostream& out);

// What follows "COMn  -> target" for a target that is no network name ("  (missing)").
std::string DeviceNote(const std::string& target, int number);

// The closing hint of the bare command (none on Windows, whose listing says it all).
void PrintHint(const std::vector<PortMap::Mapping>& mappings, const MayOpen& mayOpen,
               std::ostream& out);

// "map N DEVICE" for a DEVICE that is no network name: checked and mapped, or refused. Returns
// the exit status.
int MapDevice(int number, const std::string& device, const MayOpen& mayOpen, std::ostream& out,
              std::ostream& err);

} // namespace Platform
} // namespace Ports
