// SPDX-License-Identifier: MIT
// COM numbers resolve through the ports folder, with /dev/ttyS<n-1> as the fallback.
#include "PortMap.h"
#include "TempDir.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <string>

TEST(PortMap, FolderFollowsXdgConfigHomeAndFallsBackToHome) {
    ScopedConfigHome home;
    EXPECT_EQ(PortMap::Location(), home.Path() + "/xq520dbg/ports");
    const char* oldHome = std::getenv("HOME");
    const std::string savedHome = oldHome != nullptr ? oldHome : "";
    setenv("XDG_CONFIG_HOME", "relative/dir", 1); // ignored, as the XDG rules say
    setenv("HOME", "/home/someone", 1);
    EXPECT_EQ(PortMap::Location(), "/home/someone/.config/xq520dbg/ports");
    if (oldHome != nullptr)
        setenv("HOME", savedHome.c_str(), 1);
    else
        unsetenv("HOME");
}

TEST(PortMap, UnmappedNumbersAreBuiltInPortsAndLinksWin) {
    ScopedConfigHome home;
    EXPECT_EQ(PortMap::DeviceFor(1), "/dev/ttyS0");
    EXPECT_EQ(PortMap::DeviceFor(32), "/dev/ttyS31");
    home.MapCom(3, "/dev/serial/by-id/usb-adapter");
    EXPECT_EQ(PortMap::DeviceFor(3), "/dev/serial/by-id/usb-adapter");
    home.MapCom(4, "../elsewhere/tty"); // relative links are relative to the folder
    EXPECT_EQ(PortMap::DeviceFor(4), PortMap::Location() + "/../elsewhere/tty");
    EXPECT_EQ(PortMap::DeviceFor(5), "/dev/ttyS4");
    // A network name is no path, in any case of its scheme, as the serial layer reads it.
    for (const std::string name : {"rfc2217://bench:2000", "RFC2217://bench:2000"}) {
        home.MapCom(6, name);
        EXPECT_EQ(PortMap::DeviceFor(6), name);
    }
}
