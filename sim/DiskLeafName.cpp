// SPDX-License-Identifier: MIT
// The one-level name rule of the disk folder, the same on every OS.
#include "DiskFolder.h"

namespace xq520sim {

bool DiskFolder::LeafName(const std::string& received, std::string& leaf) {
    std::string name = received;
    if (!name.empty() && (name[0] == '/' || name[0] == '\\'))
        name.erase(0, 1);
    if (name.empty() || name == "." || name == ".." || name.size() > 255)
        return false;
    for (const char c : name) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x20 || b == 0x7F || c == '/' || c == '\\')
            return false;
    }
    leaf = name;
    return true;
}

} // namespace xq520sim
