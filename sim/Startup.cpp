// SPDX-License-Identifier: MIT
// The simulator's start-up helpers.
#include "Startup.h"

#include "DiskFolder.h"
#include "PortMap.h"
#include "Trace.h"

#include <cstdio>
#include <filesystem>
#include <stdexcept>

namespace xq520sim {

// Sets up the simulated chip from the command line, announces it, and at destruction takes back
// what start-up left on the machine: a temporary disk folder and a COM mapping. The disk is opened
// first and lent to the chip model as a plain pointer. Members are destroyed in reverse order, so
// the chip and the disk are gone before the folder guard deletes anything. An empty path in that
// guard means there is nothing to remove.
FolderRemovedAtExit::~FolderRemovedAtExit() {
    if (m_path.empty())
        return;
    std::error_code ec;
    std::filesystem::remove_all(std::filesystem::u8path(m_path), ec);
    if (ec)
        std::fprintf(stderr, "xq520sim: cannot remove the disk folder %s: %s\n", m_path.c_str(),
                     ec.message().c_str());
}

namespace {

ChipConfig ConfigFor(const SimOptions& o) {
    ChipConfig config;
    config.maxChunk = o.chunk;
    config.oversize = o.oversize;
    return config;
}

// Null with --no-disk, and then a folder named by --disk is not created either.
std::unique_ptr<DiskFolder> OpenDisk(const SimOptions& o, std::string (*newFolder)(),
                                     FolderRemovedAtExit& madeFolder, std::string& diskNote) {
    if (o.noDisk)
        return nullptr;
    std::string folder = o.disk;
    if (folder.empty()) {
        folder = newFolder();
        if (o.keepDisk) {
            diskNote = " (new, kept at exit)";
        } else {
            diskNote = " (new, removed at exit; --keep-disk keeps it)";
            // Set before the disk is opened: if a later step of construction throws, the guard is
            // already a complete member and still removes the folder.
            madeFolder.Set(folder);
        }
    } else {
        std::filesystem::create_directories(std::filesystem::u8path(folder));
    }
    // Made absolute, so a relative --disk name stops depending on the working directory.
    return std::make_unique<DiskFolder>(
        std::filesystem::absolute(std::filesystem::u8path(folder)).u8string());
}

} // namespace

// OpenDisk writes into m_madeFolder and m_diskNote, so both must stay declared ahead of m_disk.
SimulatedChip::SimulatedChip(const SimOptions& o, std::string (*newFolder)())
    : m_options(o), m_disk(OpenDisk(o, newFolder, m_madeFolder, m_diskNote)),
      m_chip(ConfigFor(o), m_disk.get()), m_trace(stderr) {
    if (!o.trace)
        return;
    m_chip.SetListener(
        [this](ChipModel::Event event, const std::vector<uint8_t>& bytes, const char* name) {
            m_trace.Line(EventName(event), bytes,
                         event == ChipModel::Event::Abandoned ? "cut short" : name);
        });
}

// Defaulted here because unique_ptr needs the complete DiskFolder, which the header only declares.
SimulatedChip::~SimulatedChip() = default;

void SimulatedChip::PrintReady() const {
    if (m_disk)
        std::printf("xq520sim: disk folder %s%s\n", m_disk->Path().c_str(), m_diskNote.c_str());
    else
        std::printf("xq520sim: no disk\n");
    const std::string faults = FaultList(m_options);
    std::printf("xq520sim: ready, %s%s%s; Ctrl+C ends\n",
                m_options.fast ? "no line pacing" : "line paced at 9600 baud",
                faults.empty() ? "" : ", faults:", faults.c_str());
    // Output to a pipe is buffered; without the flush, a program waiting for the ready line could
    // wait for good.
    std::fflush(stdout);
}

std::string FaultList(const SimOptions& o) {
    std::string list;
    const auto add = [&list](const std::string& item) { list += " " + item; };
    if (o.noDisk)
        add("--no-disk");
    if (o.silent)
        add("--silent");
    // Zero counts as a fault: it mutes the very first reply, while the default -1 is left out.
    if (o.stallAfter >= 0)
        add("--stall-after " + std::to_string(o.stallAfter));
    if (o.gapMs > 0)
        add("--gap " + std::to_string(o.gapMs));
    if (o.oversize)
        add("--oversize");
    if (o.noise)
        add("--noise");
    // Must equal the default in SimOptions, or an unset option would be listed as a fault.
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

ComMapping::ComMapping(int number, const std::string& target) : m_number(number), m_target(target) {
    std::string old, error;
    // Throwing here means the destructor never runs, so a failed mapping is not followed by an
    // unmap.
    if (!PortMap::Map(number, target, old, error))
        throw std::runtime_error("cannot map COM" + std::to_string(number) + ": " + error);
    // Marked as ours: if this simulator is ended by force, the mapping it leaves is known stale.
    PortMap::MarkSimulated(number, target);
}

ComMapping::~ComMapping() {
    // If the number has since been mapped to another target, that mapping is left alone.
    if (PortMap::MappedTo(m_number) != m_target)
        return;
    std::string old, error;
    PortMap::Unmap(m_number, old, error);
}

} // namespace xq520sim
