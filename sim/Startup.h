// SPDX-License-Identifier: MIT
// What the simulator's start-up says and cleans up, the same on every OS.
#pragma once

#include "ChipModel.h"
#include "SimOptions.h"

#include <memory>
#include <string>

namespace xq520sim {

class DiskFolder;
class Trace;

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

// The disk the options ask for, or null with --no-disk: the --disk folder (made when missing), or
// a new one from newFolder, left to madeFolder unless --keep-disk. diskNote gets what the start-up
// line says of a new one. Folder names are UTF-8.
std::unique_ptr<DiskFolder> OpenDisk(const SimOptions& o, std::string (*newFolder)(),
                                     FolderRemovedAtExit& madeFolder, std::string& diskNote);

// Every chip event goes to the trace.
void TraceChipEvents(ChipModel& chip, Trace& trace);

// The start-up lines that follow the line's own: the disk, then ready with the faults in force.
void PrintReady(const SimOptions& o, const DiskFolder* disk, const std::string& diskNote);

// The fault options in force, as " --silent --gap 150" (empty when none).
std::string FaultList(const SimOptions& o);

// The trace's word for a chip event.
const char* EventName(ChipModel::Event event);

} // namespace xq520sim
