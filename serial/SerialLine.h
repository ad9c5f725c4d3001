// SPDX-License-Identifier: MIT
// What carries a CSerialPort's bytes: a device of the OS, or a network line. The port chooses one
// by name when it opens, and from then on only forwards to it.
#pragma once

#include "SerialPort.h"

#include <memory>
#include <string>

// One open line. Closed when destroyed; every member raises CSerialException as the port's
// members do.
class SerialLine {
public:
    virtual ~SerialLine() = default;

    virtual SerialTimeouts GetTimeouts() = 0;
    virtual void SetTimeouts(const SerialTimeouts& t) = 0;
    virtual void Purge(unsigned flags) = 0;
    virtual unsigned Write(const void* data, unsigned count) = 0;
    virtual unsigned Read(void* data, unsigned count) = 0;
};

namespace SerialLines {

// The name COM n opens: what the port map gives for it (a device or a network name), else the
// OS's own name of the port. Raises as a failed open does for a number no port can have.
std::string NameOfCom(int portNumber);

// Opens the line a name stands for (rfc2217://... over the network, anything else as a device),
// set to 9600 8N1, time-outs all zero.
std::unique_ptr<SerialLine> Open(const std::string& name);

// The OS's device line (one implementation file per OS).
std::unique_ptr<SerialLine> OpenDevice(const std::string& device);

// The failure every member of a closed port raises.
[[noreturn]] void RaiseNotOpen();

} // namespace SerialLines
