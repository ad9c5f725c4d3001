// SPDX-License-Identifier: MIT
// The server side of RFC 2217 for one client, without the socket: it answers the client's option
// requests and settings, and passes data to the chip only while the line is set as the chip's is
// (9600 8N1, no flow control). Any other setting is taken and answered, as a port would take it,
// and then the two ends simply do not understand each other: nothing passes either way.
#pragma once

#include "Rfc2217Codec.h"

#include <cstdint>
#include <vector>

namespace xq520sim {

class Rfc2217Session : private Rfc2217::Sink {
public:
    Rfc2217Session();

    // What goes to the client next: the greeting after construction, answers after Receive.
    std::vector<uint8_t>& Outgoing() { return m_outgoing; }

    // The client's bytes; data bytes for the chip are appended to data.
    void Receive(const uint8_t* bytes, std::size_t count, std::vector<uint8_t>& data);
    // The chip's bytes to the client, appended to Outgoing(), 0xFF doubled; dropped while the
    // line's settings are not the chip's.
    void SendData(const uint8_t* bytes, std::size_t count);

    bool SettingsMatch() const;
    // True once after a purge of the server's transmit buffer was asked.
    bool TakeTransmitPurge();

private:
    void OnData(const uint8_t* data, std::size_t count) override;
    void OnOption(uint8_t verb, uint8_t option) override;
    void OnSubnegotiation(uint8_t option, const uint8_t* value, std::size_t count,
                          bool cut) override;

    Rfc2217::Decoder m_decoder;
    std::vector<uint8_t> m_outgoing;
    std::vector<uint8_t>* m_data = nullptr;
    uint32_t m_baud = Rfc2217::kLineBaud;
    uint8_t m_dataSize = Rfc2217::kLineDataSize;
    uint8_t m_parity = Rfc2217::kLineParity;
    uint8_t m_stopSize = Rfc2217::kLineStopSize;
    uint8_t m_flow = Rfc2217::kLineControl;
    bool m_transmitPurge = false;
    // Options each side has agreed to, so that nothing is acknowledged twice.
    bool m_local[256] = {};
    bool m_remote[256] = {};
};

} // namespace xq520sim
