// SPDX-License-Identifier: MIT
// The simulator's start-up helpers.
#include "Startup.h"

#include <cstdio>
#include <filesystem>

namespace xq520sim {

FolderRemovedAtExit::~FolderRemovedAtExit() {
    if (m_path.empty())
        return;
    std::error_code ec;
    std::filesystem::remove_all(std::filesystem::u8path(m_path), ec);
    if (ec)
        std::fprintf(stderr, "xq520sim: cannot remove the disk folder %s: %s\n", m_path.c_str(),
                     ec.message().c_str());
}

std::string FaultList(const SimOptions& o) {
    std::string list;
    const auto add = [&list](const std::string& item) { list += " " + item; };
    if (o.noDisk)
        add("--no-disk");
    if (o.silent)
        add("--silent");
    if (o.stallAfter >= 0)
        add("--stall-after " + std::to_string(o.stallAfter));
    if (o.gapMs > 0)
        add("--gap " + std::to_string(o.gapMs));
    if (o.oversize)
        add("--oversize");
    if (o.noise)
        add("--noise");
    if (o.chunk != 255)
        add("--chunk " + std::to_string(o.chunk));
    return list;
}

const char* EventName(ChipModel::Event event) {
    switch (event) {
    case ChipModel::Event::Frame:
        return "in";
    case ChipModel::Event::Unknown:
        return "in?";
    case ChipModel::Event::Skipped:
        return "skip";
    case ChipModel::Event::Abandoned:
        return "drop";
    }
    return "?";
}

} // namespace xq520sim
