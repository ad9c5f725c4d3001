// SPDX-License-Identifier: MIT
// The byte-mode file transfers over the core, and who hears of their chunks.
#include "ChipLink.h"

#include "CoreLink.h"

#include <utility>

namespace ChipLink {

bool ReadFileBytes(CSerialPort& port, uint8_t* buffer, uint32_t& count, uint8_t& status) {
    return RunOnCore(port, xq520_read_bytes, buffer, &count, &status);
}

bool WriteFileBytes(CSerialPort& port, const uint8_t* data, uint32_t count, uint8_t& status) {
    return RunOnCore(port, xq520_write_bytes, data, count, &status);
}

namespace {
thread_local TransferObserver* t_observer = nullptr;
} // namespace

TransferObserver::TransferObserver(std::function<void(uint32_t)> onChunk)
    : m_onChunk(std::move(onChunk)), m_outer(t_observer) {
    t_observer = this;
}

TransferObserver::~TransferObserver() {
    t_observer = m_outer;
}

void TransferObserver::Tell(uint32_t bytes) {
    if (t_observer != nullptr && bytes > 0 && t_observer->m_onChunk)
        t_observer->m_onChunk(bytes);
}

} // namespace ChipLink
