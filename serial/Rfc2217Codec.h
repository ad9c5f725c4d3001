// SPDX-License-Identifier: MIT
// The bytes of Telnet with the COM-PORT-OPTION (RFC 2217), for both ends of a network line: the
// serial layer's client and the simulator's server. No sockets here: bytes in, bytes and events
// out, so the same code runs under a fuzzer.
#pragma once

#include "LineSpeed.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Rfc2217 {

// Telnet commands.
constexpr uint8_t kIac = 255;
constexpr uint8_t kDont = 254;
constexpr uint8_t kDo = 253;
constexpr uint8_t kWont = 252;
constexpr uint8_t kWill = 251;
constexpr uint8_t kSb = 250;
constexpr uint8_t kNop = 241;
constexpr uint8_t kSe = 240;

// Telnet options.
constexpr uint8_t kBinary = 0;
constexpr uint8_t kEcho = 1;
constexpr uint8_t kSuppressGoAhead = 3;
constexpr uint8_t kComPort = 44;

// COM-PORT-OPTION commands, client to server; the server answers each with the code + 100.
constexpr uint8_t kSetBaudRate = 1; // 4 bytes, network order; 0 asks for the current value
constexpr uint8_t kSetDataSize = 2; // 1 byte: 5 to 8; 0 asks
constexpr uint8_t kSetParity = 3;   // 1 none, 2 odd, 3 even, 4 mark, 5 space; 0 asks
constexpr uint8_t kSetStopSize = 4; // 1 one, 2 two, 3 one and a half; 0 asks
constexpr uint8_t kSetControl = 5;  // 1 no flow control, 2 XON/XOFF, 3 hardware, 8..12 lines...
constexpr uint8_t kNotifyLineState = 6;
constexpr uint8_t kNotifyModemState = 7;
constexpr uint8_t kFlowControlSuspend = 8;
constexpr uint8_t kFlowControlResume = 9;
constexpr uint8_t kSetLineStateMask = 10;
constexpr uint8_t kSetModemStateMask = 11;
constexpr uint8_t kPurgeData = 12; // 1 the server's receive buffer, 2 its transmit buffer, 3 both
constexpr uint8_t kServerOffset = 100;

constexpr uint8_t kParityNone = 1;
constexpr uint8_t kStopOne = 1;
constexpr uint8_t kControlNoFlow = 1;
constexpr uint8_t kPurgeReceive = 1;
constexpr uint8_t kPurgeTransmit = 2;
constexpr uint8_t kPurgeBoth = 3;

// The settings every network line is set to and checked against: the chip's line, 9600 8N1
// without flow control.
constexpr uint32_t kLineBaud = LineSpeed::kBaud;
constexpr uint8_t kLineDataSize = 8;
constexpr uint8_t kLineParity = kParityNone;
constexpr uint8_t kLineStopSize = kStopOne;
constexpr uint8_t kLineControl = kControlNoFlow;

// Data bytes as they go on the wire: 0xFF doubled.
void AppendData(std::vector<uint8_t>& out, const uint8_t* data, std::size_t count);
// IAC verb option.
void AppendOption(std::vector<uint8_t>& out, uint8_t verb, uint8_t option);
// IAC SB COM-PORT-OPTION command value... IAC SE, 0xFF in the value doubled.
void AppendComPort(std::vector<uint8_t>& out, uint8_t command, const uint8_t* value,
                   std::size_t count);
void AppendComPort(std::vector<uint8_t>& out, uint8_t command, uint8_t value);
void AppendComPort32(std::vector<uint8_t>& out, uint8_t command, uint32_t value);

// What a decoder finds besides data.
class Sink {
public:
    virtual ~Sink() = default;
    // A run of data bytes, 0xFF already undoubled.
    virtual void OnData(const uint8_t* data, std::size_t count) = 0;
    // IAC WILL/WONT/DO/DONT option.
    virtual void OnOption(uint8_t verb, uint8_t option) = 0;
    // A whole subnegotiation: its option and value, undoubled. A value longer than kMaxValue is
    // cut there and flagged, so a hostile peer cannot make the decoder grow.
    virtual void OnSubnegotiation(uint8_t option, const uint8_t* value, std::size_t count,
                                  bool cut) = 0;
};

// Received bytes to data and events, across any split of the stream into reads: an IAC sequence
// cut between two reads is finished by the next. Other commands (NOP, GA, ...) are dropped. A
// subnegotiation broken by IAC and anything but IAC or SE is dropped and that command taken as
// it stands, so data after it is never swallowed.
class Decoder {
public:
    static constexpr std::size_t kMaxValue = 64;

    void Feed(const uint8_t* bytes, std::size_t count, Sink& sink);

private:
    enum class State { Data, Iac, Verb, SbOption, SbValue, SbIac };

    State m_state = State::Data;
    uint8_t m_verb = 0;
    uint8_t m_sbOption = 0;
    uint8_t m_value[kMaxValue] = {};
    std::size_t m_valueCount = 0;
    bool m_cut = false;
};

// The 4-byte big-endian value of SET-BAUDRATE; false when count is not 4.
bool ReadU32(const uint8_t* value, std::size_t count, uint32_t& out);

} // namespace Rfc2217
