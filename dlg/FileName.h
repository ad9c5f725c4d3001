// SPDX-License-Identifier: MIT
// The checks a chip file name must pass, and the conversion of wide text to the bytes the chip
// receives.
#pragma once

#include <optional>
#include <string>

class CDlgWindow;

// The message of the first test the name fails, in the order: starts with "/" or "\", is longer
// than that, no "/" after it, no "\" after it, no lower-case a-z after it. Nothing when it passes.
std::optional<std::wstring> CheckFileName(const std::wstring& name);

// CheckFileName, logging the failing test's message as a stamped line in the window's log.
bool ValidateFileName(CDlgWindow& window, const std::wstring& name);

// text in the system's narrow character set: on Linux the current locale's LC_CTYPE, on Windows
// the calling thread's ANSI code page. Characters the set lacks become "?". The result's size is
// the byte count (no terminator). Empty when the conversion cannot run.
std::string WideToAnsi(const std::wstring& text);
// Linux only: the same into a named iconv character set ("GBK", "ASCII", ...).
std::string WideToAnsi(const std::wstring& text, const char* charset);
