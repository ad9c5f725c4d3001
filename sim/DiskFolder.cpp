// SPDX-License-Identifier: MIT
// One-level names in the disk folder, opened without following links.
#include "DiskFolder.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace xq520sim {

DiskFolder::DiskFolder(const std::string& path) : m_path(path) {
    m_dirFd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (m_dirFd < 0)
        throw std::system_error(errno, std::generic_category(), path);
}

DiskFolder::~DiskFolder() {
    if (m_dirFd >= 0)
        close(m_dirFd);
}

DiskFolder::OpenResult DiskFolder::Open(const std::string& received, bool create, int& fd) const {
    std::string leaf;
    if (!LeafName(received, leaf))
        return OpenResult::Refused;
    // O_NONBLOCK: a fifo planted in the folder must not hang the chip; it is refused below.
    int flags = O_RDWR | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK;
    if (create)
        flags |= O_CREAT;
    const int f = openat(m_dirFd, leaf.c_str(), flags, 0644);
    if (f < 0) {
        switch (errno) {
        case ENOENT:
            return create ? OpenResult::Failed : OpenResult::NotFound;
        case ELOOP:
        case EISDIR:
        case ENXIO:
        case ENAMETOOLONG:
        case EACCES:
        case EPERM:
            return OpenResult::Refused;
        default:
            return OpenResult::Failed;
        }
    }
    struct stat st {};
    if (fstat(f, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(f);
        return OpenResult::Refused;
    }
    if (create && ftruncate(f, 0) != 0) {
        close(f);
        return OpenResult::Failed;
    }
    fd = f;
    return OpenResult::Opened;
}

} // namespace xq520sim
