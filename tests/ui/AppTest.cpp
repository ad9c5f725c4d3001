// SPDX-License-Identifier: MIT
// The application: its name, and a run that ends with the window and releases the port.
#include "CommandLine.h"
#include "Pty.h"
#include "SerialPort.h"
#include "TempDir.h"
#include "xq520.h"
#include "xq520Dlg.h"
#include "xq520_version.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <vector>

TEST(AppTest, NameIsExecutableWithoutExtension) {
    const struct {
        const char* path;
        const char* name;
    } cases[] = {
        {"/usr/bin/xq520dbg", "xq520dbg"},
        {"C:/tools/xq520dbg.exe", "xq520dbg"},
        {"./my.tool.exe", "my.tool"},
        {"xq520dbg", "xq520dbg"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Cxq520App::NameFromPath(QString::fromUtf8(c.path)).toStdString(), c.name)
            << "path " << c.path;
}

// Before any window: --help and --version answer anywhere on the line, the toolkit's options are
// left to it, anything else is refused with the usage, and without a display one line on stderr
// names what runs without one instead of a toolkit abort.
TEST(AppTest, CommandLineBeforeWindow) {
    const struct {
        const char* name;
        std::vector<const char*> args;
        std::map<std::string, std::string> env;
        int status;
        const char* out; // the start of standard output
        const char* err; // a part of standard error
    } cases[] = {
        {"x11", {}, {{"DISPLAY", ":0"}}, -1, "", ""},
        {"wayland", {}, {{"WAYLAND_DISPLAY", "wayland-0"}}, -1, "", ""},
        {"platform chosen", {}, {{"QT_QPA_PLATFORM", "offscreen"}}, -1, "", ""},
        {"toolkit options left to it",
         {"-style", "fusion", "--platform=xcb", "-reverse"},
         {{"DISPLAY", ":0"}},
         -1,
         "",
         ""},
        // What an installed program offers, not the source tree's scripts.
        {"no display", {}, {}, 1, "", "xq520ctl runs the chip's commands"},
        {"empty display", {}, {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}}, 1, "", "no display"},
        {"version without display", {"--version"}, {}, 0, "xq520dbg " XQ520_VERSION "\n", ""},
        {"short version", {"-V"}, {{"DISPLAY", ":0"}}, 0, "xq520dbg " XQ520_VERSION "\n", ""},
        {"help after others", {"-style", "fusion", "--help"}, {}, 0, "Usage: xq520dbg ", ""},
        {"short help", {"-h"}, {}, 0, "Usage: xq520dbg ", ""},
        {"unknown option",
         {"--helpme"},
         {{"DISPLAY", ":0"}},
         2,
         "",
         "unknown option --helpme\nUsage:"},
        {"toolkit option without its value",
         {"-style"},
         {{"DISPLAY", ":0"}},
         2,
         "",
         "-style needs"},
        {"an argument", {"COM3"}, {{"DISPLAY", ":0"}}, 2, "", "unexpected argument 'COM3'"},
    };
    for (const auto& c : cases) {
        std::vector<const char*> argv{"xq520dbg"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        const auto env = [&c](const char* name) -> const char* {
            const auto it = c.env.find(name);
            return it == c.env.end() ? nullptr : it->second.c_str();
        };
        std::ostringstream outStream, errStream;
        const int status = CommandLine::HandleBeforeWindow(static_cast<int>(argv.size()),
                                                           argv.data(), env, outStream, errStream);
        const std::string out = outStream.str(), err = errStream.str();
        EXPECT_EQ(status, c.status) << c.name;
        EXPECT_EQ(out.rfind(c.out, 0), 0u) << c.name << ": stdout " << out;
        EXPECT_NE(err.find(c.err), std::string::npos) << c.name << ": stderr " << err;
        if (status == 2) {
            EXPECT_EQ(err.rfind("xq520dbg: ", 0), 0u) << c.name << ": " << err;
            EXPECT_NE(err.find("Usage: xq520dbg"), std::string::npos) << c.name << ": " << err;
        } else if (status == 1) {
            EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << c.name << ": " << err;
        } else if (status == 0) {
            EXPECT_EQ(err, "") << c.name;
        } else {
            EXPECT_EQ(out + err, "") << c.name;
        }
    }
}

// The window is closed while the port is open: Run returns and the port is free again.
TEST(AppTest, RunEndsWithWindowAndClosesPort) {
    ScopedConfigHome home;
    Pty pty;
    home.MapCom(1, pty.SlavePath());

    char arg0[] = "/opt/xq/xq520dbg.exe";
    char* argv[] = {arg0, nullptr};
    int argc = 1;
    Cxq520App app(argc, argv);
    EXPECT_EQ(QApplication::applicationName().toStdString(), "xq520dbg");

    bool wasOpen = false;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<Cxq520Dlg*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        qobject_cast<QPushButton*>(dialog->GetDlgItem(1001))->click();
        wasOpen = dialog->Port().IsOpen();
        dialog->close();
    });
    EXPECT_EQ(app.Run(), 0);
    EXPECT_TRUE(wasOpen);

    CSerialPort again;
    EXPECT_NO_THROW(again.Open(1));
}
