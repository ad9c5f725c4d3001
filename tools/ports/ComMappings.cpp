// SPDX-License-Identifier: MIT
// COM links in the ports folder.
#include "ComMappings.h"

#include "NetworkLine.h"
#include "PortMap.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <unistd.h>

namespace fs = std::filesystem;

namespace Ports {

// std::stoi alone would accept a sign or leading blanks and throw on a number too large; digits
// only and at most three of them rule that out. Leading zeros pass, so "03" gives 3.
std::optional<int> ParseComNumber(const std::string& text) {
    if (text.empty() || text.size() > 3 ||
        !std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); }))
        return std::nullopt;
    const int n = std::stoi(text);
    if (n < kFirstCom || n > kLastCom)
        return std::nullopt;
    return n;
}

// A folder that cannot be opened gives an empty list, not an exception.
std::vector<ComMapping> ReadComMappings() {
    std::vector<ComMapping> mappings;
    std::error_code ec;
    for (fs::directory_iterator it(PortMap::PortsFolder(), ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.compare(0, 3, "COM") != 0)
            continue;
        const std::optional<int> number = ParseComNumber(name.substr(3));
        if (!number || name != "COM" + std::to_string(*number)) // "COM03" is not COM3's link
            continue;
        ComMapping m;
        m.number = *number;
        std::error_code linkEc;
        m.isLink = it->is_symlink(linkEc);
        if (m.isLink) {
            m.target = fs::read_symlink(it->path(), linkEc).string();
            m.device = PortMap::DeviceFor(m.number);
            // A network name has no device file to look for, so it counts as present by its form
            // alone, without a connection being tried.
            m.present = SerialLines::IsNetworkName(m.target) || fs::exists(m.device, linkEc);
        }
        // An entry that is not a link is listed too, with isLink false and no target read.
        mappings.push_back(std::move(m));
    }
    std::sort(mappings.begin(), mappings.end(),
              [](const ComMapping& a, const ComMapping& b) { return a.number < b.number; });
    return mappings;
}

// Returns the target the link had before, or an empty string when there was no link. Failures to
// create or rename are thrown.
std::string LinkCom(int number, const std::string& device) {
    const fs::path link = PortMap::LinkPath(number);
    fs::create_directories(link.parent_path());
    std::error_code ec;
    const std::string old =
        fs::is_symlink(fs::symlink_status(link, ec)) ? fs::read_symlink(link, ec).string() : "";
    // A new link renamed over the old one: the simulator or the program never see COMn missing.
    const fs::path fresh =
        link.parent_path() / (".COM" + std::to_string(number) + ".new." + std::to_string(getpid()));
    // A leftover under this name, from an earlier process with the same id, would make
    // create_symlink fail.
    fs::remove(fresh, ec);
    fs::create_symlink(device, fresh);
    try {
        fs::rename(fresh, link);
    } catch (...) {
        fs::remove(fresh, ec);
        throw;
    }
    return old;
}

} // namespace Ports
