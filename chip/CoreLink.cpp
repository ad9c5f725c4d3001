// SPDX-License-Identifier: MIT
// The port calls the core makes, passed to the CSerialPort one for one.
#include "CoreLink.h"

namespace ChipLink {

CoreLink::CoreLink(CSerialPort& port) : m_port(port), m_link() {
    m_link.port.write = Write;
    m_link.port.read = Read;
    m_link.port.purge = Purge;
    m_link.port.user = this;
    m_link.on_chunk = Chunk;
    m_link.chunk_user = this;
    m_link.spill = m_spill.data();
}

bool CoreLink::Done(xq520_result result) const {
    if (m_failure)
        std::rethrow_exception(m_failure);
    return result == XQ520_OK;
}

// The core sees only false; the exception waits in the wrapper until the core has returned.
template <class Call> bool CoreLink::Guarded(void* user, Call&& call) {
    auto* self = static_cast<CoreLink*>(user);
    try {
        call(*self);
        return true;
    } catch (...) {
        self->m_failure = std::current_exception();
        return false;
    }
}

bool CoreLink::Write(void* user, const uint8_t* data, size_t count, size_t* moved) {
    return Guarded(user, [&](CoreLink& self) {
        *moved = self.m_port.Write(data, static_cast<unsigned>(count));
    });
}

bool CoreLink::Read(void* user, uint8_t* data, size_t count, size_t* got) {
    return Guarded(
        user, [&](CoreLink& self) { *got = self.m_port.Read(data, static_cast<unsigned>(count)); });
}

bool CoreLink::Purge(void* user, unsigned side) {
    return Guarded(user, [&](CoreLink& self) {
        self.m_port.Purge(side == XQ520_PURGE_OUTPUT ? kPurgeTxClear : kPurgeRxClear);
    });
}

bool CoreLink::Chunk(void* user, uint32_t bytes) {
    return Guarded(user, [&](CoreLink&) { TransferObserver::Tell(bytes); });
}

} // namespace ChipLink
