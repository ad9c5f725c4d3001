// SPDX-License-Identifier: MIT
// Telnet and COM-PORT-OPTION bytes: encoding, and the decoder's state machine.
#include "Rfc2217Codec.h"

namespace Rfc2217 {

void AppendData(std::vector<uint8_t>& out, const uint8_t* data, std::size_t count) {
    out.reserve(out.size() + count);
    for (std::size_t i = 0; i < count; ++i) {
        out.push_back(data[i]);
        if (data[i] == kIac)
            out.push_back(kIac);
    }
}

void AppendOption(std::vector<uint8_t>& out, uint8_t verb, uint8_t option) {
    out.insert(out.end(), {kIac, verb, option});
}

void AppendComPort(std::vector<uint8_t>& out, uint8_t command, const uint8_t* value,
                   std::size_t count) {
    out.insert(out.end(), {kIac, kSb, kComPort});
    // The command code is escaped too: a server's answer to a command 155 would be 255.
    AppendData(out, &command, 1);
    AppendData(out, value, count);
    out.insert(out.end(), {kIac, kSe});
}

void AppendComPort(std::vector<uint8_t>& out, uint8_t command, uint8_t value) {
    AppendComPort(out, command, &value, 1);
}

void AppendComPort32(std::vector<uint8_t>& out, uint8_t command, uint32_t value) {
    const uint8_t bytes[4] = {static_cast<uint8_t>(value >> 24), static_cast<uint8_t>(value >> 16),
                              static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value)};
    AppendComPort(out, command, bytes, 4);
}

bool ReadU32(const uint8_t* value, std::size_t count, uint32_t& out) {
    if (count != 4)
        return false;
    out = uint32_t{value[0]} << 24 | uint32_t{value[1]} << 16 | uint32_t{value[2]} << 8 | value[3];
    return true;
}

void Decoder::Feed(const uint8_t* bytes, std::size_t count, Sink& sink) {
    std::size_t i = 0;
    while (i < count) {
        const uint8_t b = bytes[i];
        switch (m_state) {
        case State::Data: {
            // Hand over the longest run of plain data in one call.
            std::size_t end = i;
            while (end < count && bytes[end] != kIac)
                ++end;
            if (end > i)
                sink.OnData(bytes + i, end - i);
            if (end < count)
                m_state = State::Iac;
            i = end + 1;
            continue;
        }
        case State::Iac:
            if (b == kIac) {
                sink.OnData(&b, 1);
                m_state = State::Data;
            } else if (b == kWill || b == kWont || b == kDo || b == kDont) {
                m_verb = b;
                m_state = State::Verb;
            } else if (b == kSb) {
                m_state = State::SbOption;
            } else {
                m_state = State::Data; // NOP, GA, a stray SE...: nothing to act on
            }
            break;
        case State::Verb:
            sink.OnOption(m_verb, b);
            m_state = State::Data;
            break;
        case State::SbOption:
            // An IAC here would be a broken sequence: take it as the start of a command.
            if (b == kIac) {
                m_state = State::Iac;
                break;
            }
            m_sbOption = b;
            m_valueCount = 0;
            m_cut = false;
            m_state = State::SbValue;
            break;
        case State::SbValue:
            if (b == kIac) {
                m_state = State::SbIac;
            } else if (m_valueCount < kMaxValue) {
                m_value[m_valueCount++] = b;
            } else {
                m_cut = true;
            }
            break;
        case State::SbIac:
            if (b == kIac) {
                if (m_valueCount < kMaxValue)
                    m_value[m_valueCount++] = b;
                else
                    m_cut = true;
                m_state = State::SbValue;
            } else if (b == kSe) {
                sink.OnSubnegotiation(m_sbOption, m_value, m_valueCount, m_cut);
                m_state = State::Data;
            } else {
                // Not a subnegotiation after all: drop it, and read this byte as a command.
                m_state = State::Iac;
                continue;
            }
            break;
        }
        ++i;
    }
}

} // namespace Rfc2217
