// SPDX-License-Identifier: MIT
// What the simulator's start-up says and cleans up, the same on every OS.
#pragma once

#include "ChipModel.h"
#include "SimOptions.h"

#include <string>

namespace xq520sim {

// The disk folder the simulator made goes at exit with what the chip wrote into it, unless the
// user asked to keep it; a --disk folder is the user's and is never removed.
class FolderRemovedAtExit {
public:
    FolderRemovedAtExit() = default;
    ~FolderRemovedAtExit();
    FolderRemovedAtExit(const FolderRemovedAtExit&) = delete;
    FolderRemovedAtExit& operator=(const FolderRemovedAtExit&) = delete;
    void Set(const std::string& path) { m_path = path; }

private:
    std::string m_path;
};

// The fault options in force, as " --silent --gap 150" (empty when none).
std::string FaultList(const SimOptions& o);

// The trace's word for a chip event.
const char* EventName(ChipModel::Event event);

} // namespace xq520sim
