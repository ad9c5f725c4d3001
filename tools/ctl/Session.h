// SPDX-License-Identifier: MIT
// One run of xq520ctl: the port, opened once with the window's settings and time-outs, and the
// commands run over it, each into an Outcome.
#pragma once

#include "CommandLine.h"
#include "LinePort.h"
#include "Platform.h"
#include "Report.h"

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

namespace Ctl {

class Session {
public:
    // Source of write data: fills buffer with up to size bytes, returns the count (0 at the end)
    // or -1 when the local file fails (message in error).
    using Source = std::function<long(uint8_t* buffer, std::size_t size, std::string& error)>;
    // Sink of read data; false when the local file fails (message in error).
    using Sink = std::function<bool(const uint8_t* data, std::size_t size, std::string& error)>;

    // Trace times count from start, the program's start.
    Session(const Options& options, LinePort::Clock::time_point start);

    // Runs one request (not "run") and returns what came of it. The port opens at the first.
    Outcome Execute(const Request& request);

    // The port as the user named it, and the device it stands for.
    static bool ResolvePort(const std::string& given, int& comNumber, std::string& device,
                            std::string& error);

private:
    // The action convention of the window, for a command line: the ChipLink calls of call run in
    // a region that turns a CSerialException into a port failure (exit 4) and false into a
    // time-out (exit 3). Returns true when the calls ran to their end.
    template <class Call> bool Guarded(Outcome& outcome, Call&& call);

    bool EnsureOpen(Outcome& outcome);
    void SerialFailure(Outcome& outcome, int error, const std::string& text);
    void Timeout(Outcome& outcome);
    // Exit 1 naming the status when it is not one the command takes as success.
    bool Expect(Outcome& outcome, uint8_t status, uint8_t success);
    // Closes the chip's file after a transfer stopped, keeping the first failure; whether the
    // close ran to its end.
    bool CloseAfterStop(Outcome& outcome);
    // A transfer of the chip's file name failed (outcome says how): the file is closed where the
    // line still serves (Ctrl+C, a refusing status, a local file that failed), and the message and
    // the JSON say whether it is still open and what closes it once the line is back.
    void EndFailedTransfer(Outcome& outcome, const std::string& name, bool interrupted);
    void LeftOpen(Outcome& outcome, const std::string& name);

    void Exchange(const Request& r, Outcome& outcome);
    void Write(const Request& r, Outcome& outcome);
    void Read(const Request& r, Outcome& outcome);
    void Put(const Request& r, Outcome& outcome);
    void Get(const Request& r, Outcome& outcome);
    bool Verify(const Request& r, uint64_t size, Outcome& outcome);

    // Writes the source in pieces (one WriteFileBytes each); acked counts the bytes the chip
    // acknowledged. Stops at a failure or, between pieces, at Ctrl+C (interrupted set). A label
    // shows the progress bar under it (put and get only: the other commands print one line).
    bool WritePieces(const Source& source, uint64_t total, const std::string& label,
                     Outcome& outcome, uint64_t& acked, bool& interrupted);
    // Reads up to limit bytes in pieces (one ReadFileBytes each) into sink, until the chip gives
    // fewer than asked; got counts them. Stops as WritePieces does.
    bool ReadPieces(uint64_t limit, const Sink& sink, const std::string& label, uint64_t total,
                    Outcome& outcome, uint64_t& got, bool& interrupted);

    bool ShowProgress() const;

    // What Ctrl+C would interrupt now; UpdateStopTexts tells the handler in words.
    struct StopState {
        std::string chipFile;      // the chip's file this command opened and has not closed yet
        std::string tempFile;      // the local temporary file it is writing
        uint64_t pieceLeft = 0;    // the bytes of the piece on the line still to cross it
        bool acknowledged = false; // put: whether acked below counts anything
        uint64_t acked = 0;        // put: the bytes the chip acknowledged so far
    };
    void UpdateStopTexts();
    // Chip file and temporary file as they come and go; an empty path: none any more.
    void ChipFileOpened(const std::string& name);
    void ChipFileClosed();
    void TempFile(const std::string& path);

    StopState m_stop;

    const Options& m_options;
    LinePort m_port;
    std::string m_device; // for messages
};

// The system's text of a port failure in the locale's bytes, as the rest of a message is (the
// exception's own what() is UTF-8, which a console on another code page shows garbled).
std::string LocalText(const CSerialException& e);

template <class Call> bool Session::Guarded(Outcome& outcome, Call&& call) {
    bool done = false;
    try {
        const Platform::ExchangeOnLine onLine;
        done = call(static_cast<CSerialPort&>(m_port));
    } catch (const CSerialException& e) {
        SerialFailure(outcome, e.GetErrorCode(),
                      outcome.subject + ": port " + m_device + ": " + LocalText(e));
        return false;
    }
    if (!done) {
        Timeout(outcome);
        return false;
    }
    return true;
}

// Statuses of the chip, for messages.
std::string StatusText(uint8_t status);
// A byte as "0x14".
std::string Hex(uint8_t value);

} // namespace Ctl
