// SPDX-License-Identifier: MIT
// What xq520ctl needs from the operating system beyond standard C++: Ctrl+C, the terminal, its
// output, and putting a finished file in place. One implementation file per system.
#pragma once

#include <cstdio>
#include <string>

namespace Platform {

// Whether the --port value names a device by its path (/dev/ttyUSB0 here, \\.\COM12 on Windows)
// rather than by a COM number.
bool IsDevicePath(const std::string& port);

// The --port option's help text, naming this system's port forms and tools.
extern const char kPortHelp[];
// The port forms, for the message that refuses a port.
extern const char kPortForms[];
// For a refused chip name, how this system's shells quote one, where the name looks quoted the
// wrong way (a sentence in parentheses), else empty.
std::string NameQuotingHint(const std::string& typed);

// Ctrl+C (and Ctrl+Break on Windows) from now on. The deliveries of one press count once (see
// PressCounter.h). The first press raises the flag that Interrupted() reads, so a transfer stops
// between pieces and closes the chip's file, and says at once what it will do; a later press ends
// the program at once (exit 130), removes the temporary file and says what it leaves. SIGTERM and
// SIGHUP end it at once in the same way; on Windows the console's close event stops as the first
// press does and waits for the chip's file to be closed, as long as Windows lets it.
void CatchInterrupt();
bool Interrupted();

// Whether an exchange is on the line now. An end at once in the middle of one first waits as long
// as the chip can still be sending for it (ChipLink::kSettleBoundMs) before the port closes, so
// that the next program on the line, which its message may name, gets a quiet line.
void SetExchangeOnLine(bool onLine);
class ExchangeOnLine {
public:
    ExchangeOnLine() { SetExchangeOnLine(true); }
    ~ExchangeOnLine() { SetExchangeOnLine(false); }
    ExchangeOnLine(const ExchangeOnLine&) = delete;
    ExchangeOnLine& operator=(const ExchangeOnLine&) = delete;
};

// What stopping involves at this moment, kept up to date as a command goes: what the first press
// says (one line with its line feed), what an end at once says, and the temporary file an end at
// once removes (empty: none). The handler reads them, so it need not build text itself.
void SetStopTexts(const std::string& firstPress, const std::string& forcedEnd,
                  const std::string& tempFile);

// What the text given to Write is in: the locale's character set (the ANSI code page on Windows),
// as names and messages are, or UTF-8, as JSON is.
enum class Encoding { Local, Utf8 };

// Writes text to stream (standard output, standard error, or a file of the caller's) and flushes
// it; everything xq520ctl prints goes through here. On Windows a console gets the text as UTF-16
// through WriteConsoleW, so a name shows as itself whatever the console's code page; a pipe or a
// file gets UTF-8. Elsewhere the bytes go out as they are: the locale's, as the terminal reads.
void Write(std::FILE* stream, const std::string& text, Encoding encoding = Encoding::Local);

// Standard input as bytes, unchanged (Windows would otherwise turn CR LF into LF and stop at
// Ctrl+Z, which spoils a UTF-16 script).
void BinaryStdin();

// Whether standard error is a terminal, and its width in columns (80 when unknown).
bool StderrIsTerminal();
int TerminalColumns();

// Creates a new, empty file in the folder of path, named after it and this process's id
// (PATH.xq520ctl-PID-...), for writing in binary mode. Returns it with its name in tempPath, or
// nullptr with the system's text in error. First removes from that folder such files whose process
// is gone: a run killed outright cannot remove its own, and nothing else would. A file of a live
// process, or of any other name, is left alone.

std::FILE* CreateFileBeside(const std::string& path, std::string& tempPath, std::string& error);

// Gives the file temp the name path. Without replace an existing path is never replaced, even one
// that appeared since it was last checked. Returns false with the system's text in error.
bool MoveIntoPlace(const std::string& temp, const std::string& path, bool replace,
                   std::string& error);

} // namespace Platform
