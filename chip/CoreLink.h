// SPDX-License-Identifier: MIT
// The core's port layer over a CSerialPort: each core call becomes the same port call, and an
// exception raised inside one leaves the core as an error return and is raised again here.
#pragma once

#include "ChipLink.h"
#include "xq520_core.h"

#include <array>
#include <exception>
#include <utility>

namespace ChipLink {

class CoreLink {
public:
    explicit CoreLink(CSerialPort& port);
    CoreLink(const CoreLink&) = delete;
    CoreLink& operator=(const CoreLink&) = delete;

    const xq520_link* Get() const { return &m_link; }

    // true for XQ520_OK, false for the other outcomes; an exception from the port or an observer
    // is raised again, unchanged.
    bool Done(xq520_result result) const;

private:
    static bool Write(void* user, const uint8_t* data, size_t count, size_t* moved);
    static bool Read(void* user, uint8_t* data, size_t count, size_t* got);
    static bool Purge(void* user, unsigned side);
    static bool Chunk(void* user, uint32_t bytes);
    template <class Call> static bool Guarded(void* user, Call&& call);

    CSerialPort& m_port;
    std::exception_ptr m_failure;
    std::array<uint8_t, XQ520_CHUNK_MAX> m_spill;
    xq520_link m_link;
};

// One core operation on a link over port, its outcome read by Done: how every operation runs.
// values are the operation's parameters after the link.
template <class... Params, class... Values>
bool RunOnCore(CSerialPort& port, xq520_result (*operation)(const xq520_link*, Params...),
               Values&&... values) {
    CoreLink link(port);
    return link.Done(operation(link.Get(), std::forward<Values>(values)...));
}

} // namespace ChipLink
