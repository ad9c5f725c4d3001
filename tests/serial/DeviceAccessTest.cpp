// SPDX-License-Identifier: MIT
// The access advice for a device the user may not open: from a mode and group, and from files
// whose mode and group the test chooses.
#include "DeviceAccess.h"
#include "TempDir.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

gid_t GroupId(const char* name) {
    const group* g = getgrnam(name);
    return g != nullptr ? g->gr_gid : static_cast<gid_t>(-1);
}

} // namespace

TEST(DeviceAccess, GroupThatMayOpenNeedsReadAndWriteForANonRootGroup) {
    const gid_t uucp = GroupId("uucp");
    ASSERT_NE(uucp, static_cast<gid_t>(-1)) << "the system has no group uucp";
    const struct {
        const char* name;
        mode_t mode;
        gid_t gid;
        const char* group;
    } cases[] = {
        {"group may read and write", 0660, uucp, "uucp"},
        {"others too", 0666, uucp, "uucp"},
        {"root only", 0600, 0, ""},
        {"group may only read", 0640, uucp, ""},
        {"group may only write", 0620, uucp, ""},
        {"root's own group", 0660, 0, ""},
        {"a group without a name", 0660, 54321, "54321"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DeviceAccess::GroupThatMayOpen(S_IFCHR | c.mode, c.gid), c.group) << c.name;
}

// Files stand in for devices: the advice reads only their mode and group.
class DeviceAccessFile : public ::testing::Test {
protected:
    std::string Make(const char* name, mode_t mode, gid_t gid) {
        const std::string path = m_dir.Path() + "/" + name;
        std::ofstream(path).put('x');
        EXPECT_EQ(::chmod(path.c_str(), mode), 0);
        // Root may give a file any group; anyone may give it a group of their own.
        EXPECT_EQ(::chown(path.c_str(), static_cast<uid_t>(-1), gid), 0) << std::strerror(errno);
        return path;
    }
    TempDir m_dir;
};

TEST_F(DeviceAccessFile, HintNamesTheGroupOrTheAdministrator) {
    // Root can hand the file to uucp; an ordinary user hands it to their own group.
    const bool root = ::geteuid() == 0;
    const gid_t gid = root ? GroupId("uucp") : ::getegid();
    ASSERT_NE(gid, static_cast<gid_t>(-1));
    const std::string name = getgrgid(gid) != nullptr ? getgrgid(gid)->gr_name : "";

    const std::string shared = Make("ttyUSB0", 0660, gid);
    EXPECT_EQ(DeviceAccess::AccessHint(shared),
              "members of its group '" + name + "' may use it: join it with 'sudo usermod -aG " +
                  name + " $USER', then log in again");

    const std::string rootOnly = Make("ttyS0", 0600, gid);
    EXPECT_EQ(DeviceAccess::AccessHint(rootOnly),
              "no group may use it: only an administrator can grant access, for example with a "
              "udev rule");
    EXPECT_EQ(DeviceAccess::AccessHint(m_dir.Path() + "/absent"), "");
}

TEST_F(DeviceAccessFile, OpenFailureTextAddsTheHintToRefusalsOnly) {
    const std::string rootOnly = Make("ttyS0", 0600, ::getegid());
    const std::string denied = DeviceAccess::OpenFailureText(EACCES, rootOnly);
    EXPECT_EQ(denied.rfind("Permission denied: " + rootOnly +
                               " (no group may use it: only an "
                               "administrator",
                           0),
              0u)
        << denied;
    EXPECT_EQ(denied.back(), ')') << denied;
    EXPECT_EQ(DeviceAccess::OpenFailureText(EBUSY, rootOnly),
              "Device or resource busy: " + rootOnly);
    EXPECT_EQ(DeviceAccess::OpenFailureText(EACCES, m_dir.Path() + "/absent"),
              "Permission denied: " + m_dir.Path() + "/absent");
}
