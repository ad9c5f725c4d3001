// SPDX-License-Identifier: MIT
// What the simulator's start-up says and cleans up, the same on every OS.
#pragma once

#include "ChipModel.h"
#include "SimOptions.h"
#include "Trace.h"

#include <memory>
#include <string>

namespace xq520sim {

class DiskFolder;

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

// The chip the options ask for, with its disk (none with --no-disk: the --disk folder, made when
// missing, or a new one from newFolder) and, with --trace, its events traced on standard error.
// Folder names are UTF-8.
class SimulatedChip {
public:
    SimulatedChip(const SimOptions& o, std::string (*newFolder)());
    ~SimulatedChip();
    SimulatedChip(const SimulatedChip&) = delete;
    SimulatedChip& operator=(const SimulatedChip&) = delete;

    ChipModel& Chip() { return m_chip; }
    Trace* TraceOrNull() { return m_options.trace ? &m_trace : nullptr; }
    // The start-up lines that follow the line's own: the disk, then ready with the faults in
    // force.
    void PrintReady() const;

private:
    const SimOptions& m_options;
    FolderRemovedAtExit m_madeFolder; // outlives everything that may hold a file open in it
    std::string m_diskNote;
    std::unique_ptr<DiskFolder> m_disk;
    ChipModel m_chip;
    Trace m_trace;
};

// The fault options in force, as " --silent --gap 150" (empty when none).
std::string FaultList(const SimOptions& o);

// The trace's word for a chip event.
const char* EventName(ChipModel::Event event);

} // namespace xq520sim
