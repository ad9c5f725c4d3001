// SPDX-License-Identifier: MIT
// Reads and writes of the chip's open file at an offset, on the OS's descriptors (one
// implementation file per OS).
#pragma once

#include <cstddef>
#include <cstdint>

namespace xq520sim {

// Bytes moved, or -1 with errno set.
long ReadAt(int fd, void* data, std::size_t count, uint64_t offset);
long WriteAt(int fd, const void* data, std::size_t count, uint64_t offset);

} // namespace xq520sim
