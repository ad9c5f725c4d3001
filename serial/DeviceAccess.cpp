// SPDX-License-Identifier: MIT
// Access advice from a device's group and mode.
#include "DeviceAccess.h"

#include "TextConvert.h"
#include "Texts.h"

#include <cerrno>
#include <cstring>
#include <grp.h>
#include <sys/stat.h>
#include <vector>

namespace DeviceAccess {

namespace {

std::string GroupName(gid_t gid) {
    // The entry's strings are stored in this buffer, so the name is copied into the returned
    // string before the buffer goes.
    std::vector<char> buffer(4096);
    group entry{};
    group* found = nullptr;
    // getgrgid_r rather than getgrgid: the window and tools may look up from any thread.
    while (getgrgid_r(gid, &entry, buffer.data(), buffer.size(), &found) == ERANGE &&
           buffer.size() < (1u << 20))
        buffer.resize(buffer.size() * 2);
    // A group without an entry is given by its number.
    return found != nullptr ? found->gr_name : std::to_string(gid);
}

} // namespace

// Needs both group bits: mode 0660 gives the group's name, 0640 an empty string, as does group 0.
std::string GroupThatMayOpen(mode_t mode, gid_t gid) {
    if ((mode & (S_IRGRP | S_IWGRP)) != (S_IRGRP | S_IWGRP) || gid == 0)
        return {};
    return GroupName(gid);
}

std::string AccessHint(const std::string& device) {
    return WideToUtf8(AccessHint(device, Lang::En));
}

// Empty when the device cannot be examined; otherwise advice naming the group, or the text for no
// suitable group.
std::wstring AccessHint(const std::string& device, Lang lang) {
    struct stat st {};
    if (::stat(device.c_str(), &st) != 0)
        return {};
    const std::wstring group = NarrowToWide(GroupThatMayOpen(st.st_mode, st.st_gid));
    if (group.empty())
        return Text(TextId::kNoGroupHint, lang);
    return FormatText(Text(TextId::kJoinGroupHint, lang), group.c_str(), group.c_str());
}

// Takes the error as a value, so the stat call behind the hint cannot disturb it. Only permission
// errors get a hint.
std::string OpenFailureText(int error, const std::string& device) {
    std::string text = ErrnoText(error) + ": " + device;
    if (error == EACCES || error == EPERM) {
        const std::string hint = AccessHint(device);
        if (!hint.empty())
            text += " (" + hint + ")";
    }
    return text;
}

} // namespace DeviceAccess
