// SPDX-License-Identifier: MIT
// ReadAt and WriteAt on the C runtime's descriptors: a seek, then the transfer (the simulator has
// one thread, so nothing moves the position in between).
#include "FileIo.h"

#include <cstdio>
#include <io.h>

namespace xq520sim {

long ReadAt(int fd, void* data, std::size_t count, uint64_t offset) {
    if (_lseeki64(fd, static_cast<__int64>(offset), SEEK_SET) < 0)
        return -1;
    return _read(fd, data, static_cast<unsigned>(count));
}

long WriteAt(int fd, const void* data, std::size_t count, uint64_t offset) {
    if (_lseeki64(fd, static_cast<__int64>(offset), SEEK_SET) < 0)
        return -1;
    return _write(fd, data, static_cast<unsigned>(count));
}

} // namespace xq520sim
