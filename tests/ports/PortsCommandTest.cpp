// SPDX-License-Identifier: MIT
// xq520dbg-ports against a fake /dev and /sys and a temporary ports folder.
#include "PortsCommand.h"
#include "PortMap.h"
#include "Pty.h"
#include "TempDir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <map>
#include <sstream>

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

// What one run of the command left behind: its exit status and the text of its two output streams.
struct Result {
    int status;
    std::string out, err;
};

// Lets a failed check print the whole run with "<< r", both streams included.
std::ostream& operator<<(std::ostream& os, const Result& r) {
    return os << "status " << r.status << "\n--- out:\n" << r.out << "--- err:\n" << r.err;
}

// The line feeds are dropped, and one at the very end adds no empty line: "a\nb\n" gives two
// lines.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The index of the line that equals text, or -1.
long LineIndex(const std::string& output, const std::string& text) {
    const std::vector<std::string> lines = Lines(output);
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i] == text)
            return static_cast<long>(i);
    // Callers use the index for order as well as presence. As -1 is below every index, a line that
    // must be there needs its own check against -1.
    return -1;
}

// Each test gets its own machine folder with an empty dev and sys tree, and environment variables
// point the command there. The Add helpers fill the trees, Run carries out one command line, and
// the tests then compare its output and the links in the ports folder.
class PortsCommand : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(m_dev);
        fs::create_directories(m_sys / "class" / "tty");
        setenv("XQ520_DEV_ROOT", m_dev.c_str(), 1);
        setenv("XQ520_SYS_ROOT", m_sys.c_str(), 1);
    }
    void TearDown() override {
        // The environment belongs to the whole process, so it is put back for whatever test runs
        // next.
        unsetenv("XQ520_DEV_ROOT");
        unsetenv("XQ520_SYS_ROOT");
    }

    // The arguments come without a program name, and nothing is said about which devices may be
    // opened; the test for that calls RunPortsCommand with a fourth argument.
    static Result Run(const std::vector<std::string>& args) {
        std::ostringstream out, err;
        const int status = Ports::RunPortsCommand(args, out, err);
        return {status, out.str(), err.str()};
    }

    static void Write(const fs::path& file, const std::string& text) {
        fs::create_directories(file.parent_path());
        // The stream is a temporary, closed at the end of the statement, so the text is in the
        // file before the command reads it. The line feed is there because attributes under /sys
        // end in one too.
        std::ofstream(file) << text << "\n";
    }

    // A /dev entry: a plain file will do, the listing never opens or checks it.
    void AddDevNode(const std::string& name) const { Write(m_dev / name, ""); }

    void AddByIdLink(const std::string& name, const fs::path& target) const {
        fs::create_directories(m_dev / "serial" / "by-id");
        // The target is stored as given. A relative one counts from the link's own folder:
        // "../../ttyUSB0" in serial/by-id leads to ttyUSB0 directly under m_dev.
        fs::create_symlink(target, m_dev / "serial" / "by-id" / name);
    }

    void BindDriver(const fs::path& device, const std::string& bus,
                    const std::string& driver) const {
        const fs::path dir = m_sys / "bus" / bus / "drivers" / driver;
        fs::create_directories(dir);
        fs::create_directories(device);
        // Both folders exist by now, as the link needs its parent. Its target is counted from the
        // device's folder, as in the kernel's tree, and ends in the driver's name.
        fs::create_symlink(fs::relative(dir, device), device / "driver");
    }

    // /sys/class/tty/<name>/device leads to device, as the kernel lays it out.
    void AddTty(const std::string& name, const fs::path& device) const {
        const fs::path tty = m_sys / "class" / "tty" / name;
        fs::create_directories(tty);
        fs::create_directories(device);
        fs::create_symlink(fs::relative(device, tty), tty / "device");
        AddDevNode(name);
    }

    // The USB device holds the descriptor attributes; the tty's device is its interface or, for
    // usb-serial drivers, a port below that.
    void AddUsbTty(const std::string& name, const std::string& usbDevice, bool usbSerialPort,
                   const std::map<std::string, std::string>& attributes,
                   const std::string& driver) const {
        // For "1-1" the interface becomes "1-1/1-1:1.0". ttyUSB0 then sits one folder deeper,
        // while ttyACM0's device is the interface "1-2:1.0" itself, so the descriptor attributes
        // are two levels up in one case and one in the other.
        const fs::path usb = m_sys / "devices" / "pci0000:00" / "usb1" / usbDevice;
        for (const auto& [attribute, value] : attributes)
            Write(usb / attribute, value);
        // The USB device has a driver of its own, called "usb". The listing has to name the one
        // bound nearer to the tty, such as ftdi_sio.
        BindDriver(usb, "usb", "usb");
        const fs::path interface = usb / (usbDevice + ":1.0");
        const fs::path device = usbSerialPort ? interface / name : interface;
        BindDriver(device, usbSerialPort ? "usb-serial" : "usb", driver);
        AddTty(name, device);
    }

    // A built-in port slot at device; type "" leaves the type attribute out.
    void AddBuiltInTty(const std::string& name, const fs::path& device,
                       const std::string& type) const {
        AddTty(name, device);
        if (!type.empty())
            Write(m_sys / "class" / "tty" / name / "type", type);
    }

    ScopedConfigHome m_home;
    TempDir m_machine;
    // Initialised from m_machine, so the order of these members matters: the temporary folder has
    // to come first.
    const fs::path m_dev = fs::path(m_machine.Path()) / "dev";
    const fs::path m_sys = fs::path(m_machine.Path()) / "sys";
};

TEST_F(PortsCommand, ListsAdaptersWithTheirNamesRealBuiltInPortsAndTheMappings) {
    AddUsbTty("ttyUSB0", "1-1", true,
              {{"idVendor", "0403"},
               {"idProduct", "6001"},
               {"manufacturer", "FTDI"},
               {"product", "FT232R USB UART"},
               {"serial", "A50285BI"}},
              "ftdi_sio");
    const std::string byId = (m_dev / "serial" / "by-id" / "usb-FTDI_FT232R_A50285BI-if00-port0");
    AddByIdLink("usb-FTDI_FT232R_A50285BI-if00-port0", "../../ttyUSB0");
    // No manufacturer, product or serial number here, so the line is expected to start straight
    // with the USB numbers.
    AddUsbTty("ttyACM0", "1-2", false, {{"idVendor", "2341"}, {"idProduct", "0043"}}, "cdc_acm");
    // One platform device serves ttyS0, ttyS1 and ttyS10; only the type attribute tells the real
    // ports from the empty slot.
    const fs::path platform = m_sys / "devices" / "platform" / "serial8250";
    BindDriver(platform, "platform", "serial8250");
    AddBuiltInTty("ttyS0", platform, "4");
    AddBuiltInTty("ttyS1", platform, "0");                            // a slot without a UART
    AddBuiltInTty("ttyS2", m_sys / "devices" / "virtual" / "x", "4"); // no driver bound
    // Newer kernels: generic port and controller drivers between the port and its real driver;
    // the type attribute unreadable, so the bound driver decides.
    const fs::path pnp = m_sys / "devices" / "pnp0" / "00:01";
    // Three drivers lie on the way up from ttyS9: "port", then "ctrl", then "serial". The expected
    // line names "serial", so the first two have to be passed over.
    BindDriver(pnp, "pnp", "serial");
    BindDriver(pnp / "00:01:0", "serial-base", "ctrl");
    BindDriver(pnp / "00:01:0" / "00:01:0.0", "serial-base", "port");
    AddBuiltInTty("ttyS9", pnp / "00:01:0" / "00:01:0.0", "");
    AddBuiltInTty("ttyS10", platform, "4");
    // These two have a /dev entry but nothing under /sys, and their names only resemble those of
    // ports.
    AddDevNode("tty0");
    AddDevNode("ttyUSBx");
    m_home.MapCom(3, byId);
    // ttyUSB7 is never created, so this mapping has to show up as missing rather than be left out.
    m_home.MapCom(12, (m_dev / "ttyUSB7").string());

    const Result r = Run({"list"});
    ASSERT_EQ(r.status, 0) << r;
    EXPECT_EQ(r.err, "");

    const std::string d = m_dev.string() + "/";
    // Names like ttyUSB0 and ttyACM0 have 7 characters, the longest listed. ttyS0 has 5 and gets
    // two more spaces before the usual gap of two.
    const std::string pad(d.size() + 7, ' '); // the width of the longest device path
    const long usb = LineIndex(r.out, "  " + d +
                                          "ttyUSB0  FTDI FT232R USB UART, serial A50285BI, "
                                          "USB 0403:6001, driver ftdi_sio");
    const long acm = LineIndex(r.out, "  " + d + "ttyACM0  USB 2341:0043, driver cdc_acm");
    const long s0 = LineIndex(r.out, "  " + d + "ttyS0    built-in port, driver serial8250");
    const long s9 = LineIndex(r.out, "  " + d + "ttyS9    built-in port, driver serial");
    const long s10 = LineIndex(r.out, "  " + d + "ttyS10   built-in port, driver serial8250");
    EXPECT_NE(usb, -1) << r;
    EXPECT_EQ(LineIndex(r.out, "  " + pad + "  " + byId), usb + 1) << r;
    EXPECT_GT(acm, usb) << r;
    EXPECT_GT(s0, acm) << r;
    EXPECT_GT(s9, s0) << r;
    EXPECT_GT(s10, s9) << "ttyS10 must follow ttyS9 in numeric order\n" << r;
    // The space after the name is needed: without it the search for "ttyS1" would find "ttyS10".
    for (const char* absent : {"ttyS1", "ttyS2", "tty0", "ttyUSBx"})
        EXPECT_THAT(r.out, Not(HasSubstr(d + absent + " "))) << absent;

    // Resolved like the path in the listing, since the temporary folder may itself be reached
    // through a link.
    const std::string real = fs::canonical(m_dev / "ttyUSB0").string();
    EXPECT_NE(LineIndex(r.out, "  COM3   -> " + byId + "  (" + real + ")"), -1) << r;
    EXPECT_NE(LineIndex(r.out, "  COM12  -> " + d + "ttyUSB7  (missing)"), -1) << r;
    EXPECT_THAT(r.out, Not(HasSubstr(" map "))) << "the hint is for the bare command only";

    const Result bare = Run({});
    EXPECT_EQ(bare.status, 0) << bare;
    EXPECT_THAT(bare.out, HasSubstr(r.out));
    // The suggested command uses the by-id name rather than /dev/ttyUSB0, and a number that is
    // still free, 3 and 12 being taken.
    EXPECT_NE(LineIndex(bare.out, "  xq520dbg-ports map 1 " + byId), -1) << bare;
}

TEST_F(PortsCommand, EmptyMachineSaysThereIsNothing) {
    const Result r = Run({});
    EXPECT_EQ(r.status, 0) << r;
    EXPECT_THAT(r.out, HasSubstr("No serial devices found"));
    EXPECT_THAT(r.out, HasSubstr("No COM number is mapped"));
}

TEST_F(PortsCommand, MapReplaceAndUnmap) {
    // Pseudo-terminals are real terminal devices, which map insists on; the plain files in m_dev
    // would be refused. Both stay open together, so their paths differ.
    Pty first, second;
    const fs::path link = PortMap::EntryLocation(3);

    Result r = Run({"map", "3", first.SlavePath()});
    ASSERT_EQ(r.status, 0) << r;
    EXPECT_EQ(r.out, "COM3 -> " + first.SlavePath() + "\n");
    // Reads the link itself, to see the stored text, while DeviceFor shows what opening COM3 would
    // use.
    EXPECT_EQ(fs::read_symlink(link), first.SlavePath());
    EXPECT_EQ(PortMap::DeviceFor(3), first.SlavePath());
    r = Run({"list"});
    // The whole line has to match, so nothing may follow the path here, unlike a by-id mapping,
    // whose line ends in the resolved device.
    EXPECT_NE(LineIndex(r.out, "  COM3   -> " + first.SlavePath()), -1) << r;

    r = Run({"map", "3", second.SlavePath()});
    ASSERT_EQ(r.status, 0) << r;
    EXPECT_EQ(r.out, "COM3 -> " + second.SlavePath() + "  (was " + first.SlavePath() + ")\n");
    EXPECT_EQ(fs::read_symlink(link), second.SlavePath());

    r = Run({"unmap", "3"});
    ASSERT_EQ(r.status, 0) << r;
    // symlink_status looks at the link rather than its target, so a link that leads nowhere would
    // still count as present.
    EXPECT_FALSE(fs::exists(fs::symlink_status(link)));
    // Without a mapping COM3 falls back to a built-in port counted from 0, hence ttyS2.
    EXPECT_THAT(r.out, HasSubstr("now opens /dev/ttyS2"));

    r = Run({"unmap", "3"});
    EXPECT_EQ(r.status, 1) << r;
    EXPECT_THAT(r.err, HasSubstr("xq520dbg-ports: COM3 is not mapped"));
}

// A bench host's line is stored as given, listed as a network line, and is what COM n opens;
// its scheme in capitals too, never a path in the ports folder.
TEST_F(PortsCommand, MapsANetworkNameAsItStands) {
    const std::pair<int, std::string> rows[] = {{7, "rfc2217://[::1]:3401"},
                                                {8, "RFC2217://bench:2000"}};
    for (const auto& [number, name] : rows) {
        const std::string com = "COM" + std::to_string(number);
        // The number is given as "COM7" here; the other tests pass it bare, and both forms are
        // taken.
        Result r = Run({"map", com, name});
        ASSERT_EQ(r.status, 0) << r;
        EXPECT_THAT(r.out, HasSubstr(com + " -> " + name + "\n"));
        EXPECT_THAT(r.out, HasSubstr("no authentication"));
        // The link's target is the network name as plain text. No such path exists, so the link
        // can be read but not followed.
        EXPECT_EQ(fs::read_symlink(PortMap::EntryLocation(number)), name);
        EXPECT_EQ(PortMap::DeviceFor(number), name);
        r = Run({"list"});
        EXPECT_NE(LineIndex(r.out, "  " + com + "   -> " + name + "  (over the network)"), -1) << r;
    }
}

TEST_F(PortsCommand, RelativeDeviceIsStoredAbsolute) {
    Pty pty;
    // Read against the ports folder, a relative link would lead somewhere else.
    const std::string relative = fs::relative(pty.SlavePath()).string();
    ASSERT_EQ(Run({"map", "4", relative}).status, 0);
    const fs::path target = fs::read_symlink(PortMap::EntryLocation(4));
    EXPECT_TRUE(target.is_absolute()) << target;
    // Compared in canonical form, because an absolute path may still have ".." in it.
    EXPECT_EQ(fs::canonical(PortMap::DeviceFor(4)), pty.SlavePath()) << target;
}

TEST_F(PortsCommand, MapStoresWhatWasGivenAndTipsTheStableName) {
    Pty pty;
    // Unlike the listing test's link, this one leads to a real terminal, so map accepts the by-id
    // name too.
    AddByIdLink("usb-Prolific_PL2303-if00-port0", pty.SlavePath());
    const std::string byId = (m_dev / "serial" / "by-id" / "usb-Prolific_PL2303-if00-port0");

    Result r = Run({"map", "5", pty.SlavePath()});
    ASSERT_EQ(r.status, 0) << r;
    // The tip changes nothing by itself: the path the user typed is what gets stored.
    EXPECT_EQ(fs::read_symlink(PortMap::EntryLocation(5)), pty.SlavePath());
    EXPECT_THAT(r.out, HasSubstr("Tip:"));
    EXPECT_NE(LineIndex(r.out, "  xq520dbg-ports map 5 " + byId), -1) << r;

    r = Run({"map", "5", byId});
    ASSERT_EQ(r.status, 0) << r;
    EXPECT_EQ(fs::read_symlink(PortMap::EntryLocation(5)), byId);
    EXPECT_THAT(r.out, Not(HasSubstr("Tip:")));
}

TEST_F(PortsCommand, RefusalsLeaveThePortsFolderAlone) {
    Pty pty;
    const std::string missing = (m_dev / "ttyUSB9").string();
    const std::string plainFile = (m_dev / "notes.txt").string();
    Write(plainFile, "not a device");
    struct Case {
        const char* name;
        std::vector<std::string> args;
        // 1 when the command was understood but the device or mapping will not do, 2 when the
        // command line itself is wrong.
        int status;
        std::string err;
    };
    const Case cases[] = {
        {"missing device", {"map", "3", missing}, 1, "no such device: " + missing},
        {"regular file", {"map", "3", plainFile}, 1, "not a character device): " + plainFile},
        {"directory", {"map", "3", m_dev.string()}, 1, "not a character device"},
        // A character device that is no terminal: xq520dbg could never use it as a port.
        {"not a terminal", {"map", "5", "/dev/null"}, 1, "not a terminal device): /dev/null"},
        {"COM 0", {"map", "0", pty.SlavePath()}, 2, "from 1 to 255, not '0'"},
        {"COM 256", {"map", "256", pty.SlavePath()}, 2, "from 1 to 255, not '256'"},
        {"not a number", {"map", "3x", pty.SlavePath()}, 2, "not '3x'"},
        {"negative", {"map", "-1", pty.SlavePath()}, 2, "not '-1'"},
        {"unmap out of range", {"unmap", "1000"}, 2, "not '1000'"},
        {"map without device", {"map", "3"}, 2, "Usage: xq520dbg-ports"},
        {"list with arguments", {"list", "all"}, 2, "Usage: xq520dbg-ports"},
        {"unknown command",
         {"frobnicate"},
         2,
         "unknown command 'frobnicate' (xq520dbg-ports --help lists them)\nUsage:"},
        {"unknown option", {"--frobnicate"}, 2, "unknown option --frobnicate\nUsage:"},
        {"unmap unmapped", {"unmap", "3"}, 1, "COM3 is not mapped"},
        // A malformed name is a usage error, naming it and the forms taken; a URL of another
        // kind is no device path in the current folder.
        {"network name without port",
         {"map", "3", "rfc2217://bench"},
         2,
         "rfc2217://HOST:PORT (an IPv6 address in brackets), not 'rfc2217://bench'\nUsage:"},
        {"network name with options", {"map", "3", "rfc2217://bench:2000?x"}, 2, "not 'rfc2217:"},
        {"port beyond 65535", {"map", "3", "rfc2217://127.0.0.1:99999"}, 2, ":99999'\nUsage:"},
        {"another scheme",
         {"map", "4", "tcp://127.0.0.1:4000"},
         2,
         "a device path or rfc2217://HOST:PORT, not 'tcp://127.0.0.1:4000'\nUsage:"},
    };
    for (const Case& c : cases) {
        const Result r = Run(c.args);
        EXPECT_EQ(r.status, c.status) << c.name << "\n" << r;
        // rfind with position 0 looks only at the start, so this means "begins with"; every
        // refusal names the program first.
        EXPECT_EQ(r.err.rfind("xq520dbg-ports: ", 0), 0u) << c.name << "\n" << r;
        EXPECT_THAT(r.err, HasSubstr(c.err)) << c.name;
        EXPECT_EQ(r.out, "") << c.name;
        // Not even the folder may be created. The cases share one home, so anything a case left
        // behind would also fail those after it.
        EXPECT_FALSE(fs::exists(PortMap::Location())) << c.name;
    }
}

TEST_F(PortsCommand, HelpAndVersionGoToStandardOutput) {
    for (const char* option : {"--help", "-h"}) {
        const Result r = Run({option});
        EXPECT_EQ(r.status, 0) << r;
        // Help asked for goes to standard output with status 0; the same usage text after a
        // mistake goes to standard error with status 2.
        EXPECT_EQ(r.out.rfind("Usage: xq520dbg-ports", 0), 0u) << r;
        EXPECT_EQ(r.err, "");
    }
    for (const char* option : {"--version", "-V"}) {
        const Result r = Run({option});
        EXPECT_EQ(r.status, 0) << r;
        EXPECT_EQ(r.out.rfind("xq520dbg-ports ", 0), 0u) << r;
    }
}

// A device the user may not open is marked with what to do, and the hint to map a port names
// one the user may open.
TEST_F(PortsCommand, DevicesTheUserMayNotOpenAreMarkedAndNotSuggested) {
    AddUsbTty("ttyUSB0", "1-1", true, {{"idVendor", "0403"}, {"idProduct", "6001"}}, "ftdi_sio");
    AddUsbTty("ttyACM0", "1-2", false, {{"idVendor", "2341"}, {"idProduct", "0043"}}, "cdc_acm");
    const std::string usb = (m_dev / "ttyUSB0").string(), acm = (m_dev / "ttyACM0").string();
    // The fourth argument answers whether a device may be opened, so the result does not hang on
    // the rights of the user running the test.
    const auto run = [](const std::vector<std::string>& args, const Ports::MayOpen& mayOpen) {
        std::ostringstream out, err;
        const int status = Ports::RunPortsCommand(args, out, err, mayOpen);
        return Result{status, out.str(), err.str()};
    };
    // The path's width plus the gap of two, which puts the mark in the same column as the
    // description above it.
    const std::string pad(usb.size() + 2, ' ');
    // Its group is root's (the test's files), which nobody should join.
    const std::string marked =
        "  " + pad +
        "you may not open it: no group may use it: only an administrator can grant "
        "access, for example with a udev rule";

    // Refuses ttyUSB0 alone, the first device in the list, so the hint has to skip it and suggest
    // ttyACM0.
    const Result some = run({}, [&](const std::string& d) { return d != usb; });
    EXPECT_EQ(some.status, 0) << some;
    const long usbLine = LineIndex(some.out, "  " + usb + "  USB 0403:6001, driver ftdi_sio");
    ASSERT_NE(usbLine, -1) << some;
    EXPECT_EQ(LineIndex(some.out, marked), usbLine + 1) << some;
    // The first and the last place found are the same, so the mark appears exactly once.
    EXPECT_EQ(some.out.find(marked), some.out.rfind(marked)) << "one device marked\n" << some;
    EXPECT_NE(LineIndex(some.out, "  xq520dbg-ports map 1 " + acm), -1) << some;

    const Result none = run({}, [](const std::string&) { return false; });
    // With no device the user may open, the hint keeps the word DEVICE in place of a path.
    EXPECT_NE(LineIndex(none.out, "  xq520dbg-ports map 1 DEVICE"), -1) << none;
    EXPECT_THAT(none.out, Not(HasSubstr("map 1 " + usb)));
    EXPECT_THAT(none.out, Not(HasSubstr("map 1 " + acm)));
}

} // namespace
