// SPDX-License-Identifier: MIT
// CSerialPort: a name resolved to a line at open, then every call forwarded to that line.
#include "SerialPort.h"

#include "NetworkLine.h"
#include "SerialLine.h"

// Resolves a name to a SerialLine and forwards the port's calls to it. Both Open methods pass
// through SerialLines::Open, where the name alone decides between network and device, while
// OpenLine takes a line already made. All the forwarding goes through Line(), which raises when no
// line is held.
std::unique_ptr<SerialLine> SerialLines::Open(const std::string& name) {
    return IsNetworkName(name) ? OpenNetwork(name) : OpenDevice(name);
}

CSerialPort::CSerialPort() = default;

CSerialPort::~CSerialPort() {
    CSerialPort::Close();
}

void CSerialPort::Open(int portNumber) {
    Close();
    // Stored before the line is opened, so DevicePath still gives the name tried when the open
    // raises; m_line then stays null.
    m_devicePath = SerialLines::NameOfCom(portNumber);
    m_line = SerialLines::Open(m_devicePath);
}

void CSerialPort::OpenDevice(const std::string& device) {
    Close();
    m_devicePath = device;
    m_line = SerialLines::Open(device);
}

void CSerialPort::OpenLine(std::unique_ptr<SerialLine> line, const std::string& name) {
    Close();
    m_devicePath = name;
    // A null line leaves the port closed.
    m_line = std::move(line);
}

bool CSerialPort::IsOpen() const {
    return m_line != nullptr;
}

void CSerialPort::Close() {
    m_line.reset();
}

SerialLine& CSerialPort::Line() const {
    if (!m_line)
        SerialLines::RaiseNotOpen();
    return *m_line;
}

void CSerialPort::GetTimeouts(SerialTimeouts& t) {
    t = Line().GetTimeouts();
}

void CSerialPort::SetTimeouts(const SerialTimeouts& t) {
    Line().SetTimeouts(t);
}

void CSerialPort::Purge(unsigned flags) {
    Line().Purge(flags);
}

unsigned CSerialPort::Write(const void* data, unsigned count) {
    return Line().Write(data, count);
}

unsigned CSerialPort::Read(void* data, unsigned count) {
    return Line().Read(data, count);
}
