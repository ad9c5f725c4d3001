// SPDX-License-Identifier: MIT
// The simulated disk: one folder of the host's file system, holding files under one-level names.
#pragma once

#include <cstdint>
#include <string>

namespace xq520sim {

// Files are opened relative to the folder's descriptor and never through a symbolic link, so a
// name or a link planted in the folder cannot reach anything outside it.
class DiskFolder {
public:
    // Opens the folder; throws std::system_error when it cannot.
    explicit DiskFolder(const std::string& path);
    ~DiskFolder();
    DiskFolder(const DiskFolder&) = delete;
    DiskFolder& operator=(const DiskFolder&) = delete;

    const std::string& Path() const { return m_path; }

    // The file name within the folder for a name as the chip received it: one leading "/" or "\"
    // (the root) is dropped. False for a name that is empty, "." or "..", longer than 255 bytes,
    // or holds a separator ("/" or "\") or a control byte; other bytes are kept as they came.
    static bool LeafName(const std::string& received, std::string& leaf);

    enum class OpenResult { Opened, Refused, NotFound, Failed };

    // Opens an existing regular file for reading and writing, or with create makes it (an
    // existing file is emptied). fd receives the descriptor on Opened. A name that LeafName
    // refuses, or that names anything but a regular file, is Refused and nothing is created.
    OpenResult Open(const std::string& received, bool create, int& fd) const;

private:
    std::string m_path;
    int m_dirFd = -1;
};

} // namespace xq520sim
