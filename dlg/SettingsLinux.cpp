// SPDX-License-Identifier: MIT
// The settings file beside the ports folder, rewritten whole through a temporary file and a rename,
// so that a crash leaves the old file or the new one.
#include "Settings.h"

#include "PortMap.h"

#include <cstdio>
#include <fstream>
#include <sys/stat.h>
#include <vector>

namespace {

// The program's configuration folder, which holds the ports folder.
std::string ConfigFolder() {
    const std::string ports = PortMap::Location();
    return ports.substr(0, ports.rfind('/'));
}

std::string SettingsPath() {
    return ConfigFolder() + "/settings";
}

std::vector<std::string> ReadLines() {
    std::vector<std::string> lines;
    std::ifstream in(SettingsPath());
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

bool IsEntry(const std::string& line, const char* name) {
    const std::string prefix = std::string(name) + "=";
    return line.compare(0, prefix.size(), prefix) == 0;
}

} // namespace

std::optional<std::string> Settings::Load(const char* name) {
    for (const std::string& line : ReadLines()) {
        if (IsEntry(line, name))
            return line.substr(std::char_traits<char>::length(name) + 1);
    }
    return std::nullopt;
}

bool Settings::Save(const char* name, const std::string& value) {
    std::vector<std::string> lines = ReadLines();
    bool replaced = false;
    for (std::string& line : lines) {
        if (IsEntry(line, name)) {
            line = std::string(name) + "=" + value;
            replaced = true;
        }
    }
    if (!replaced)
        lines.push_back(std::string(name) + "=" + value);

    // The folder and its parent may not exist yet; the XDG rules make new ones private.
    const std::string folder = ConfigFolder();
    ::mkdir(folder.substr(0, folder.rfind('/')).c_str(), 0700);
    ::mkdir(folder.c_str(), 0700);
    const std::string path = SettingsPath();
    const std::string temporary = path + ".new";
    {
        std::ofstream out(temporary, std::ios::trunc);
        for (const std::string& line : lines)
            out << line << '\n';
        out.flush();
        if (!out)
            return false;
    }
    return std::rename(temporary.c_str(), path.c_str()) == 0;
}
