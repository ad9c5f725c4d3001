// SPDX-License-Identifier: MIT
// What a failed open says, in one form for every program: "cannot open COM7 (/dev/ttyS6): reason
// (hint)" on xq520ctl's standard error, and the same reason and hint in the window's box. Built
// from what CSerialPort gives: the exception's code and text, and the device it tried. The hints
// speak the language asked (xq520ctl's English by default); the system's text stays as it is.
#pragma once

#include "Lang.h"
#include "Texts.h"

#include <string>

namespace PortAdvice {

// What to do about a failure with this code (errno here, GetLastError() on Windows), "" when
// nothing known helps. device: the device tried ("" when unknown); comNumber: the COM number the
// user chose, 0 when the port was named otherwise. One implementation file per system. On
// Windows, a COM number mapped to a simulator on this PC that refuses connections (one ended by
// force) loses that stale mapping here, and the hint says so.
std::wstring Hint(int error, const std::string& device, int comNumber, Lang lang = Lang::En);

// What to do about a network line's failure with this code, "" when nothing known helps: the
// hint speaks of the server at the other end, not of an adapter.
std::wstring NetworkHint(int error, Lang lang = Lang::En);

// The device as a message shows it beside the port's name; "" where the name says it all (COM n
// on Windows). One implementation file per system.
std::wstring DeviceShown(const std::string& device, int comNumber);

// The system's reason alone: message without the ": DEVICE" (and what follows) that the serial
// layer appends to the text of a failed open.
std::wstring Reason(const std::wstring& message, const std::string& device);

// "reason (hint)", or the reason alone.
std::wstring ReasonAndHint(int error, const std::wstring& message, const std::string& device,
                           int comNumber, Lang lang = Lang::En);

// "cannot open COM7 (/dev/ttyS6): reason (hint)"; a port named by its device path is named once:
// "cannot open /dev/ttyUSB0: reason (hint)".
std::wstring OpenFailureLine(int error, const std::wstring& message, const std::string& device,
                             int comNumber);

// The window's box under its own first line ("打开串口 7 失败"): "/dev/ttyS6: reason (hint)".
std::wstring OpenFailureDetail(int error, const std::wstring& message, const std::string& device,
                               int comNumber, Lang lang = Lang::En);

// A hint of the table about COM comNumber, in lang.
std::wstring ComHint(TextId id, int comNumber, Lang lang);

} // namespace PortAdvice
