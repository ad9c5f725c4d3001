// SPDX-License-Identifier: MIT
// One client's RFC 2217 session on the simulator's server.
#include "Rfc2217Session.h"

using namespace Rfc2217;

namespace xq520sim {

namespace {

// Options the server takes on its own side (WILL) and asks of the client (DO).
bool WeDo(uint8_t option) {
    return option == kBinary || option == kSuppressGoAhead || option == kComPort;
}
bool TheyMay(uint8_t option) {
    return option == kBinary || option == kSuppressGoAhead || option == kComPort;
}

} // namespace

Rfc2217Session::Rfc2217Session() {
    // As a port server offers itself on connection.
    AppendOption(m_outgoing, kWill, kBinary);
    AppendOption(m_outgoing, kDo, kBinary);
    AppendOption(m_outgoing, kWill, kSuppressGoAhead);
    AppendOption(m_outgoing, kDo, kComPort);
    // The offers above already count as agreed, so the client's DO or WILL that accepts one of
    // them gets no second answer. Two directions stay open: a client's DO for kComPort is still
    // answered with WILL, and its WILL for kSuppressGoAhead with DO.
    m_local[kBinary] = m_local[kSuppressGoAhead] = true;
    m_remote[kBinary] = m_remote[kComPort] = true;
}

// One differing setting is enough to stop data both ways, flow control included. It is computed
// afresh from the stored settings, so data passes again as soon as the client sets them back.
bool Rfc2217Session::SettingsMatch() const {
    return m_baud == kLineBaud && m_dataSize == kLineDataSize && m_parity == kLineParity &&
           m_stopSize == kLineStopSize && m_flow == kLineControl;
}

bool Rfc2217Session::TakeTransmitPurge() {
    const bool was = m_transmitPurge;
    m_transmitPurge = false;
    return was;
}

// The decoder calls back into OnData, OnOption and OnSubnegotiation while Feed runs, and OnData
// finds the caller's vector through m_data. The pointer is therefore valid only for the length of
// this call.
void Rfc2217Session::Receive(const uint8_t* bytes, std::size_t count, std::vector<uint8_t>& data) {
    m_data = &data;
    m_decoder.Feed(bytes, count, *this);
    m_data = nullptr;
}

void Rfc2217Session::SendData(const uint8_t* bytes, std::size_t count) {
    if (SettingsMatch())
        AppendData(m_outgoing, bytes, count);
}

// The settings are tested for each run of data and not once per Receive, because a subnegotiation
// handled within the same Feed may change them.
void Rfc2217Session::OnData(const uint8_t* data, std::size_t count) {
    if (SettingsMatch())
        m_data->insert(m_data->end(), data, data + count);
}

// An agreed option is answered only when its state changes; repeating DO for an option already on
// is met with silence, which keeps two ends from acknowledging each other for ever. Options
// outside WeDo and TheyMay hold no state, so each request for one is refused anew.
void Rfc2217Session::OnOption(uint8_t verb, uint8_t option) {
    switch (verb) {
    case kDo:
        if (WeDo(option) && !m_local[option]) {
            m_local[option] = true;
            AppendOption(m_outgoing, kWill, option);
        } else if (!WeDo(option)) {
            AppendOption(m_outgoing, kWont, option);
        }
        break;
    case kWill:
        if (TheyMay(option) && !m_remote[option]) {
            m_remote[option] = true;
            AppendOption(m_outgoing, kDo, option);
        } else if (!TheyMay(option)) {
            AppendOption(m_outgoing, kDont, option);
        }
        break;
    // A refusal has to be obeyed whatever the option, so there is no WeDo test here. A DONT for
    // something already off needs no reply.
    case kDont:
        if (m_local[option]) {
            m_local[option] = false;
            AppendOption(m_outgoing, kWont, option);
        }
        break;
    case kWont:
        if (m_remote[option]) {
            m_remote[option] = false;
            AppendOption(m_outgoing, kDont, option);
        }
        break;
    default:
        break;
    }
}

void Rfc2217Session::OnSubnegotiation(uint8_t option, const uint8_t* value, std::size_t count,
                                      bool cut) {
    // The empty case must go before value[0] is read and count - 1 is taken, which would wrap
    // round at zero. A cut value is ignored whole, without an answer, since its missing bytes
    // could change its meaning.
    if (option != kComPort || count == 0 || cut)
        return;
    const uint8_t command = value[0];
    const uint8_t* arg = value + 1;
    const std::size_t argCount = count - 1;
    const uint8_t answer = static_cast<uint8_t>(command + kServerOffset);
    // Each setting: a value of 0 asks for the current one; the answer carries what is now set.
    auto byteSetting = [&](uint8_t& setting, uint8_t low, uint8_t high) {
        // With data size 8 set, a request for 7 stores and answers 7, while a request for 9 leaves
        // 8 and answers 8. A query of 0 lies below each low limit, so it takes the same path as a
        // refused value.
        if (argCount == 1 && arg[0] >= low && arg[0] <= high)
            setting = arg[0];
        AppendComPort(m_outgoing, answer, setting);
    };
    switch (command) {
    case kSetBaudRate: {
        uint32_t baud = 0;
        // If no number can be read, or it is 0, m_baud stays and the answer reports it. Any other
        // rate is accepted, even one that makes SettingsMatch false.
        if (ReadU32(arg, argCount, baud) && baud != 0)
            m_baud = baud;
        AppendComPort32(m_outgoing, answer, m_baud);
        break;
    }
    case kSetDataSize:
        byteSetting(m_dataSize, 5, 8);
        break;
    case kSetParity:
        byteSetting(m_parity, 1, 5);
        break;
    case kSetStopSize:
        byteSetting(m_stopSize, 1, 3);
        break;
    case kSetControl:
        // Only the values 1 to 3 reach m_flow and so count in SettingsMatch. A 0 asks for the
        // current one, and other values are echoed without being stored.
        if (argCount == 1 && arg[0] >= 1 && arg[0] <= 3) {
            m_flow = arg[0];
            AppendComPort(m_outgoing, answer, m_flow);
        } else if (argCount == 1 && arg[0] == 0) {
            AppendComPort(m_outgoing, answer, m_flow);
        } else {
            // The modem lines (DTR, RTS, break): taken as asked; the chip has none to show.
            AppendComPort(m_outgoing, answer, arg, argCount);
        }
        break;
    case kPurgeData:
        // A bit test rather than a comparison, so a request to purge both buffers counts too. The
        // flag stays up until TakeTransmitPurge collects it; several purges before that merge into
        // one.
        if (argCount == 1 && (arg[0] & kPurgeTransmit))
            m_transmitPurge = true;
        AppendComPort(m_outgoing, answer, arg, argCount);
        break;
    case kNotifyLineState:
    case kNotifyModemState:
    case kFlowControlSuspend:
    case kFlowControlResume:
    case kSetLineStateMask:
    case kSetModemStateMask:
        // Echoed as an acknowledgement; no mask or suspend state is kept, so these commands change
        // nothing in the session.
        AppendComPort(m_outgoing, answer, arg, argCount);
        break;
    default:
        break; // unknown commands get no answer
    }
}

} // namespace xq520sim
