// SPDX-License-Identifier: MIT
// What a failed open says, from a real open of each kind of port: the device beside the port's
// name, the system's reason alone, and the hint that fits.
#include "PortAdvice.h"
#include "Pty.h"
#include "SerialPort.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

struct Failure {
    int error = 0;
    std::wstring message;
    std::string device;
};

// Opens as xq520ctl and the window do: by COM number when com > 0, else by device path.
Failure FailToOpen(int com, const std::string& path = "") {
    CSerialPort port;
    try {
        if (com > 0)
            port.Open(com);
        else
            port.OpenDevice(path);
    } catch (const CSerialException& e) {
        return {e.GetErrorCode(), e.GetErrorMessage(), port.DevicePath()};
    }
    ADD_FAILURE() << "the open succeeded";
    return {};
}

std::string Narrow(const std::wstring& wide) {
    return std::string(wide.begin(), wide.end()); // the texts here are ASCII
}

} // namespace

TEST(PortAdvice, OpenFailuresNameTheDeviceThenTheReasonThenTheHint) {
    ScopedConfigHome home;
    TempDir folder;
    const std::string gone = folder.Path() + "/ttyGONE";
    home.MapCom(3, gone);
    Pty held;
    home.MapCom(4, held.SlavePath());
    CSerialPort holder;
    holder.Open(4);

    const struct {
        const char* name;
        int com;
        std::string path;
        std::string line;   // xq520ctl's
        std::string detail; // the window's box, under its first line
    } cases[] = {
        {"absent and unmapped", 200, "",
         "cannot open COM200 (/dev/ttyS199): No such file or directory (COM200 is mapped to no "
         "device: map one with xq520dbg-ports)",
         "/dev/ttyS199: No such file or directory (COM200 is mapped to no device: map one with "
         "xq520dbg-ports)"},
        {"mapped to an absent device", 3, "",
         "cannot open COM3 (" + gone +
             "): No such file or directory (COM3 is mapped to a device that is not there: is the "
             "adapter plugged in? xq520dbg-ports lists the serial devices)",
         ""},
        {"held by another program", 4, "",
         "cannot open COM4 (" + held.SlavePath() +
             "): Device or resource busy (another program holds the port: end it, or wait for "
             "it, and try again)",
         held.SlavePath() + ": Device or resource busy (another program holds the port: end it, "
                            "or wait for it, and try again)"},
        {"a device path", 0, "/dev/xq520-none",
         "cannot open /dev/xq520-none: No such file or directory (xq520dbg-ports lists the serial "
         "devices and maps a COM number to one)",
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Failure f = FailToOpen(c.com, c.path);
        EXPECT_EQ(Narrow(PortAdvice::OpenFailureLine(f.error, f.message, f.device, c.com)), c.line);
        if (!std::string(c.detail).empty()) {
            EXPECT_EQ(Narrow(PortAdvice::OpenFailureDetail(f.error, f.message, f.device, c.com)),
                      c.detail);
        }
    }
}
