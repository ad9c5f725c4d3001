// SPDX-License-Identifier: MIT
// ReadAt and WriteAt on pread and pwrite.
#include "FileIo.h"

#include <unistd.h>

namespace xq520sim {

long ReadAt(int fd, void* data, std::size_t count, uint64_t offset) {
    return static_cast<long>(pread(fd, data, count, static_cast<off_t>(offset)));
}

long WriteAt(int fd, const void* data, std::size_t count, uint64_t offset) {
    return static_cast<long>(pwrite(fd, data, count, static_cast<off_t>(offset)));
}

} // namespace xq520sim
