// SPDX-License-Identifier: MIT
// Opening the port, the guarded calls, and the single-exchange commands.
#include "Session.h"

#include "ChipLink.h"
#include "ComNumber.h"
#include "LineSettle.h"
#include "LineSpeed.h"
#include "NetworkLine.h"
#include "Platform.h"
#include "PortAdvice.h"
#include "PortName.h"
#include "Printable.h"
#include "Text.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace Ctl {

namespace {

using ChipLink::kModeAccepted;
using ChipLink::Status::kDiskNotReady;
using ChipLink::Status::kSuccess;

} // namespace

// Two lower-case digits with a leading zero: 10 gives "0x0a".
std::string Hex(uint8_t value) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%02x", value);
    return text;
}

std::string LocalText(const CSerialException& e) {
    return WideToLocal(e.GetErrorMessage());
}

// A status without a known meaning is shown as its number alone.
std::string StatusText(uint8_t status) {
    const char* meaning = ChipLink::Status::Meaning(status);
    return meaning != nullptr ? Hex(status) + " (" + meaning + ")" : Hex(status);
}

// The port is not opened here but by EnsureOpen at the first command, so the trace is set up
// before the port is opened.
Session::Session(const Options& options, LinePort::Clock::time_point start) : m_options(options) {
    if (options.trace)
        m_port.TraceTo(stderr, start);
}

// Takes the given port, else XQ520_PORT if it is set and not empty, else COM1. The forms are tried
// from the most specific to the plain COM number. For a network name or a device path comNumber
// stays 0, which is how EnsureOpen tells which way to open. False comes with the reason in error.
bool Session::ResolvePort(const std::string& given, int& comNumber, std::string& device,
                          std::string& error) {
    std::string port = given;
    if (port.empty()) {
        const char* fromEnvironment = std::getenv("XQ520_PORT");
        port = fromEnvironment != nullptr && *fromEnvironment != '\0' ? fromEnvironment : "COM1";
    }
    comNumber = 0;
    device.clear();
    // A network name is checked here, so that a malformed one is a usage error, not a port
    // failure; any other URL would otherwise pass for a device path.
    if (SerialLines::IsNetworkName(port)) {
        // Host and service are parsed just to check the name; device keeps the whole name, prefix
        // included.
        std::string host, service;
        if (!SerialLines::ParseNetworkName(port, host, service)) {
            error = "a network port is rfc2217://HOST:PORT, PORT from 1 to 65535 (an IPv6 HOST in "
                    "brackets), not '" +
                    port + "'";
            return false;
        }
        device = port;
        return true;
    }
    if (HasUrlScheme(port)) {
        error = std::string("the port must be ") + Platform::kPortForms + ", not '" + port +
                "': rfc2217:// is the only network line";
        return false;
    }
    if (Platform::IsDevicePath(port)) {
        device = port;
        return true;
    }
    if (const std::optional<int> number = ComNumber::Parse(port)) {
        comNumber = *number;
        return true;
    }
    error = std::string("the port must be ") + Platform::kPortForms + ", not '" + port + "'";
    return false;
}

// For a port that fails after it was opened. The advice is added in parentheses where PortAdvice
// has any for this error, otherwise the text stands alone.
void Session::SerialFailure(Outcome& outcome, int error, const std::string& text) {
    const std::string hint = WideToLocal(PortAdvice::Hint(error, m_port.DevicePath(), 0));
    outcome.Fail(kExitPort, "serial", hint.empty() ? text : text + " (" + hint + ")");
}

// Opens the port at the first command and keeps it for the later ones. A name that makes no sense
// is a usage error and a port that does not open is a port error, so the exit status tells them
// apart. After a failure the next command tries again.
bool Session::EnsureOpen(Outcome& outcome) {
    if (m_port.IsOpen())
        return true;
    int com = 0;
    std::string device, error;
    if (!ResolvePort(m_options.port, com, device, error)) {
        outcome.Fail(kExitUsage, "usage", error);
        return false;
    }
    // Opening, setting the time-outs and settling the line stand in one try. An exception from any
    // of them closes the port, so that a later call does not find it open but half prepared and
    // return early.
    try {
        if (com > 0)
            m_port.Open(com);
        else
            m_port.OpenDevice(device);
        ChipLink::SetChipTimeouts(m_port);
        // What the chip still sends for a run that was cut off must not be read as an answer.
        ChipLink::SettleLine(m_port);
    } catch (const CSerialException& e) {
        m_port.Close();
        outcome.Fail(kExitPort, "serial",
                     WideToLocal(PortAdvice::OpenFailureLine(e.GetErrorCode(), e.GetErrorMessage(),
                                                             m_port.DevicePath(), com)));
        return false;
    }
    // Kept for the message in Timeout, which names the port so that the user can check it.
    m_device = com > 0 ? "COM" + std::to_string(com) + " (" + m_port.DevicePath() + ")" : device;
    return true;
}

void Session::Timeout(Outcome& outcome) {
    outcome.Fail(kExitTimeout, "timeout",
                 outcome.subject +
                     ": the chip did not answer in time (check the cable, the "
                     "chip's power, and that " +
                     m_device + " is the chip's port)");
}

// Turns any answer other than success into a failure. Callers fill in the line and the JSON fields
// first, so the status is reported in both cases.
bool Session::Expect(Outcome& outcome, uint8_t status, uint8_t success) {
    if (status == success)
        return true;
    outcome.Fail(kExitStatus, "status",
                 outcome.subject + ": the chip answered " + StatusText(status));
    return false;
}

// Builds both Ctrl+C messages ahead of time, since a signal handler may not allocate memory to put
// them together. They are made from m_stop as it is now, so each change to it must be followed by
// this call or the messages would describe an earlier state.
void Session::UpdateStopTexts() {
    const StopState& s = m_stop;
    std::string first = "xq520ctl: Ctrl+C: ";
    if (s.pieceLeft > 0) {
        // The bytes' time on the line, and the chunks' frames and replies on top (about 6 %).
        const auto seconds = static_cast<uint64_t>(
            std::ceil(static_cast<double>(s.pieceLeft) * LineSpeed::kByteMs * 1.056 / 1000));
        first += "finishing the piece on the line (" + std::to_string(s.pieceLeft) +
                 " bytes, about " + std::to_string(seconds) + " s)";
    } else {
        first += "finishing the exchange on the line (at most about 2 s)";
    }
    if (!s.chipFile.empty())
        first += ", then closing the chip's file " + s.chipFile;
    first += "; Ctrl+C again ends at once";
    if (!s.chipFile.empty())
        first += " and leaves it open";
    first += "\n";

    std::string forced = "xq520ctl: ended at once";
    if (!s.chipFile.empty()) {
        forced += "; the chip's file " + s.chipFile + " is left open";
        // A flag of its own tells a count of 0 bytes from a file for which there is no count to
        // give.
        if (s.acknowledged)
            forced += " with " + std::to_string(s.acked) + " bytes acknowledged";
        forced += " (xq520ctl close closes it)";
    }
    if (!s.tempFile.empty())
        forced += "; removed the unfinished " + s.tempFile;
    forced += "\n";
    // The path of the temporary file goes along with the texts, as the second one speaks of its
    // removal.
    Platform::SetStopTexts(first, forced, s.tempFile);
}

Outcome Session::Execute(const Request& r) {
    // Starts each command with an empty state, so that Ctrl+C does not name a file of the command
    // before. The texts are renewed before the port is opened, which can take time as well.
    m_stop = StopState();
    UpdateStopTexts();
    Outcome outcome;
    outcome.command = r.command;
    // Set before EnsureOpen and the exchanges because the failure messages begin with it, for
    // example "put a.txt".
    outcome.subject = r.shownName.empty() ? r.command : r.command + " " + r.shownName;
    outcome.scriptLine = r.line;
    // EnsureOpen has already put the failure into outcome, so it can be returned as it is.
    if (!EnsureOpen(outcome))
        return outcome;
    if (r.command == "write")
        Write(r, outcome);
    else if (r.command == "read")
        Read(r, outcome);
    else if (r.command == "put")
        Put(r, outcome);
    else if (r.command == "get")
        Get(r, outcome);
    else
        Exchange(r, outcome);
    return outcome;
}

// The commands of one exchange each, named as the buttons of the same meaning.
void Session::Exchange(const Request& r, Outcome& o) {
    const std::string& c = r.command;
    uint8_t byte = 0;
    // Names the operation for the port and then makes the call through Guarded. When it returns
    // false the branches below return at once, without a line or fields, as there is no reply to
    // show.
    const auto run = [&](const char* operation, auto&& call) {
        m_port.BeginOperation(operation);
        return Guarded(o, call);
    };
    if (c == "version") {
        if (!run("QueryVersion", [&](CSerialPort& p) { return ChipLink::QueryVersion(p, byte); }))
            return;
        o.line = "version " + Hex(byte) + " (" + std::to_string(byte) + ")";
        o.Add("version", JsonNumber(byte));
    } else if (c == "echo") {
        if (!run("RunTestCommand",
                 [&](CSerialPort& p) { return ChipLink::RunTestCommand(p, r.value, byte); }))
            return;
        // The chip answers with the complement of the byte sent. The cast is needed because ~
        // works on int: for 0x55 it gives 0xFFFFFFAA, which would not equal the reply 0xAA.
        const bool inverted = byte == static_cast<uint8_t>(~r.value);
        o.line = "echo " + Hex(r.value) + " -> " + Hex(byte) + (inverted ? " ok" : " wrong");
        o.Add("value", JsonNumber(r.value));
        o.Add("reply", JsonNumber(byte));
        if (!inverted)
            o.Fail(kExitStatus, "status",
                   "echo: the chip answered " + Hex(byte) + " to " + Hex(r.value) + ", not " +
                       Hex(static_cast<uint8_t>(~r.value)) +
                       " (check the line's speed and wiring)");
    } else if (c == "mode") {
        if (!run("SetChipMode",
                 [&](CSerialPort& p) { return ChipLink::SetChipMode(p, r.value, byte); }))
            return;
        // Filled in before the reply is judged, so that a refused mode still shows what the chip
        // answered.
        o.line = "mode " + Hex(r.value) + " -> " + Hex(byte);
        o.Add("mode", JsonNumber(r.value));
        o.Add("reply", JsonNumber(byte));
        if (byte != kModeAccepted)
            o.Fail(kExitStatus, "status",
                   "mode: the chip refused mode " + Hex(r.value) + " (it answered " + Hex(byte) +
                       "; " + Hex(kModeAccepted) + " accepts)");
    } else if (c == "int-status" || c == "disk-status") {
        // Both queries return one status byte and share this branch; they differ in the call made
        // and in whether the byte is judged.
        const bool interrupt = c == "int-status";
        if (!run(interrupt ? "QueryIntStatus" : "QueryDiskConnection", [&](CSerialPort& p) {
                return interrupt ? ChipLink::QueryIntStatus(p, byte)
                                 : ChipLink::QueryDiskConnection(p, byte);
            }))
            return;
        o.line = c + " " + Hex(byte);
        o.Add("status", JsonNumber(byte));
        // The interrupt status is an answer in itself; a disk that is not there is a failure.
        if (!interrupt)
            Expect(o, byte, kSuccess);
    } else if (c == "disk-ready") {
        if (!run("QueryDiskReady",
                 [&](CSerialPort& p) { return ChipLink::QueryDiskReady(p, byte); }))
            return;
        o.line = "disk-ready " + Hex(byte);
        o.Add("status", JsonNumber(byte));
        // Must come before Expect, which would make a failure of this status. The command ends
        // with success and without a "disk" field.
        if (byte == kDiskNotReady)
            return; // an answer: no disk yet
        // The disk's description is asked for after a success status alone, and it takes a second
        // exchange that can fail by itself.
        if (!Expect(o, byte, kSuccess))
            return;
        std::wstring text;
        if (!run("ReadDiskInfo", [&](CSerialPort& p) { return ChipLink::ReadDiskInfo(p, text); }))
            return;
        // The chip's bytes, never an escape sequence to the user's terminal.
        o.line += " " + WideToLocal(Printable(text));
        // The JSON field takes the text without Printable, because JsonString escapes control
        // characters itself.
        o.Add("disk", JsonString(WideToUtf8(text)));
    } else if (c == "create" || c == "open") {
        const bool create = c == "create";
        if (!run(create ? "CreateChipFile" : "OpenChipFile", [&](CSerialPort& p) {
                return create ? ChipLink::CreateChipFile(p, r.chipName, byte)
                              : ChipLink::OpenChipFile(p, r.chipName, byte);
            }))
            return;
        o.line = c + " " + r.shownName + " " + Hex(byte);
        // The JSON field takes the UTF-8 form of the name, since the object is written as UTF-8,
        // while the text line uses the shown form.
        o.Add("name", JsonString(r.nameUtf8));
        o.Add("status", JsonNumber(byte));
        Expect(o, byte, kSuccess);
    } else if (c == "seek") {
        if (!run("SetFileOffset",
                 [&](CSerialPort& p) { return ChipLink::SetFileOffset(p, r.number, byte); }))
            return;
        o.line = "seek " + std::to_string(r.number) + " " + Hex(byte);
        o.Add("offset", JsonNumber(r.number));
        o.Add("status", JsonNumber(byte));
        Expect(o, byte, kSuccess);
    } else if (c == "close") {
        if (!run("CloseChipFile", [&](CSerialPort& p) { return ChipLink::CloseChipFile(p, byte); }))
            return;
        o.line = "close " + Hex(byte);
        o.Add("status", JsonNumber(byte));
        Expect(o, byte, kSuccess);
    }
}

// Closes the chip's file after a transfer that ended early. A failure of the close goes into
// scratch, so that outcome keeps the error that ended the transfer. True means that the exchange
// went through and the Ctrl+C texts no longer name the file.
bool Session::CloseAfterStop(Outcome& outcome) {
    Outcome scratch;
    scratch.command = outcome.command;
    scratch.subject = outcome.subject;
    uint8_t status = 0;
    m_port.BeginOperation("CloseChipFile");
    if (!Guarded(scratch, [&](CSerialPort& p) { return ChipLink::CloseChipFile(p, status); }))
        return false;
    ChipFileClosed();
    return true;
}

void Session::EndFailedTransfer(Outcome& outcome, const std::string& name, bool interrupted) {
    // A port that failed or a chip that fell silent would only fail the close too, after another
    // time-out: the file is left as it is, and the message says how to close it later.
    const bool lineServes = interrupted || outcome.error == "status" || outcome.error == "usage";
    // The close is sent just when the line still serves. If it fails as well, control goes on to
    // LeftOpen, so the outcome says in either case whether the file is open.
    if (lineServes && CloseAfterStop(outcome)) {
        outcome.message += "; the chip's file is closed";
        // The value goes into the object as it stands, so this is a JSON false and not a string.
        outcome.Add("chip_file_open", "false");
        return;
    }
    LeftOpen(outcome, name);
}

// Adds to the message and leaves error and exit alone. It must therefore run after Fail, which
// would replace the message.
void Session::LeftOpen(Outcome& outcome, const std::string& name) {
    outcome.Add("chip_file_open", "true");
    if (m_port.ChunkOwed()) {
        // A close now would only be taken as the rest of the chunk.
        outcome.message += "; the chip's file " + name +
                           " is left open, and the chip may still wait for the rest of a chunk of "
                           "data, which it would take any command for: reset the chip (power it "
                           "off and on) before the next command";
        outcome.Add("chip_awaits_data", "true");
        outcome.Add("remedy", JsonString("reset the chip"));
        return;
    }
    outcome.message += "; the chip's file " + name +
                       " is left open (when the line is back, xq520ctl close closes it)";
    outcome.Add("remedy", JsonString("xq520ctl close"));
}

// From here until ChipFileClosed the Ctrl+C texts name this file and say that a second press
// leaves it open.
void Session::ChipFileOpened(const std::string& name) {
    m_stop.chipFile = name;
    UpdateStopTexts();
}

// The count of acknowledged bytes belongs to the file just closed, so its flag goes too; otherwise
// the next file's text could show the old count. The number itself can stay, as UpdateStopTexts
// reads it just when the flag is set.
void Session::ChipFileClosed() {
    m_stop.chipFile.clear();
    m_stop.acknowledged = false;
    UpdateStopTexts();
}

// An empty path takes the temporary file out of the texts again, for when it is no longer there to
// remove.
void Session::TempFile(const std::string& path) {
    m_stop.tempFile = path;
    UpdateStopTexts();
}

bool Session::ShowProgress() const {
    // The trace writes on the same terminal; a bar redrawn through it would garble both.
    return !m_options.quiet && !m_options.trace && Platform::StderrIsTerminal();
}

} // namespace Ctl
