// SPDX-License-Identifier: MIT
// The client side of RFC 2217: greeting, option answers, setting checks, purge gating.
#include "Rfc2217Client.h"

#include <algorithm>
#include <cstring>

using namespace Rfc2217;

namespace {

// Negotiates a remote serial line purely on bytes, leaving the socket to the caller. The
// constructor queues the whole greeting in m_outgoing; Receive runs the decoder, whose callbacks
// record option answers, check setting answers and copy out data. Ready combines those flags and
// confirmations, and the first refusal keeps it false for good. Data is dropped until Ready holds
// and while a receive purge is unanswered. The caller has to send what TakeOutgoing returns after
// construction, Receive and Purge, or the exchange stalls.
std::string ValueText(uint8_t command, uint32_t value) {
    const int number = static_cast<int>(value);
    switch (command) {
    case kSetBaudRate:
        return TextWith(TextId::kNetBaud, number);
    case kSetDataSize:
        return TextWith(TextId::kNetDataBits, number);
    case kSetParity: {
        static const TextId names[] = {TextId::kNetNoParity, TextId::kNetOddParity,
                                       TextId::kNetEvenParity, TextId::kNetMarkParity,
                                       TextId::kNetSpaceParity};
        // Codes start at 1, so 3 picks names[2], even parity. The range check also catches the 0
        // that Answer passes for a malformed reply, which is then shown as a number.
        return value >= 1 && value <= 5 ? TextWith(names[value - 1])
                                        : TextWith(TextId::kNetParityValue, number);
    }
    case kSetStopSize: {
        static const TextId names[] = {TextId::kNetOneStopBit, TextId::kNetTwoStopBits,
                                       TextId::kNetOneAndHalfStopBits};
        return value >= 1 && value <= 3 ? TextWith(names[value - 1])
                                        : TextWith(TextId::kNetStopValue, number);
    }
    case kSetControl:
        return value == kControlNoFlow ? TextWith(TextId::kNetNoFlowControl)
                                       : TextWith(TextId::kNetControlValue, number);
    default:
        return std::to_string(value);
    }
}

} // namespace

Rfc2217Client::Rfc2217Client()
    : m_settings{{kSetBaudRate, kLineBaud, TextId::kNetSpeed, false},
                 {kSetDataSize, kLineDataSize, TextId::kNetDataSize, false},
                 {kSetParity, kLineParity, TextId::kNetParity, false},
                 {kSetStopSize, kLineStopSize, TextId::kNetStopBits, false},
                 {kSetControl, kLineControl, TextId::kNetFlowControl, false}} {
    // Binary mode is agreed separately for each direction: WILL is answered by DO, which sets
    // m_binaryOut, and DO by WILL, which sets m_binaryIn.
    AppendOption(m_outgoing, kWill, kBinary);
    AppendOption(m_outgoing, kDo, kBinary);
    AppendOption(m_outgoing, kWill, kComPort);
    for (const Setting& s : m_settings) {
        // The baud rate travels as four bytes, high byte first (9600 is 00 00 25 80); the other
        // settings take one.
        if (s.command == kSetBaudRate)
            AppendComPort32(m_outgoing, s.command, s.value);
        else
            AppendComPort(m_outgoing, s.command, static_cast<uint8_t>(s.value));
    }
    // Whatever the line received before we set it up came at unknown settings.
    Purge(kPurgeBoth);
}

std::vector<uint8_t> Rfc2217Client::TakeOutgoing() {
    std::vector<uint8_t> out;
    // The swap empties the queue, so nothing goes out twice; bytes the caller fails to send are
    // lost.
    out.swap(m_outgoing);
    return out;
}

void Rfc2217Client::Purge(uint8_t which) {
    AppendComPort(m_outgoing, kPurgeData, which);
    // Only a purge of the server's receive buffer holds received data back.
    if (m_purgesAnswered && (which & kPurgeReceive))
        m_purges.push_back(which);
}

void Rfc2217Client::StopWaitingForPurgeAnswers() {
    // m_purgesAnswered decides whether later purges are waited for, while m_purgeAnswered records
    // that an answer has come. Clearing the list as well releases data already held back by
    // earlier purges.
    m_purgesAnswered = false;
    m_purges.clear();
}

bool Rfc2217Client::Ready() const {
    // Pending purges are not part of this test: the line can be Ready while Dropping still holds
    // data back.
    if (!m_comPort || !m_binaryOut || !m_binaryIn || !m_refusal.empty())
        return false;
    for (const Setting& s : m_settings)
        if (!s.confirmed)
            return false;
    return true;
}

// Names only the first gap, in the order Ready tests them. A refusal is not reported as such here;
// Refusal has it.
std::string Rfc2217Client::Missing() const {
    if (!m_comPort)
        return TextWith(TextId::kNetNoComPortAnswer);
    if (!m_binaryOut || !m_binaryIn)
        return TextWith(TextId::kNetNoBinaryAgreement);
    for (const Setting& s : m_settings)
        if (!s.confirmed)
            return TextWith(TextId::kNetNoSettingAnswer, ValueText(s.command, s.value));
    return "";
}

bool Rfc2217Client::Dropping() const {
    if (!Ready())
        return true;
    for (uint8_t which : m_purges)
        if (which & kPurgeReceive)
            return true;
    return false;
}

std::size_t Rfc2217Client::Receive(const uint8_t* bytes, std::size_t count, uint8_t* data) {
    m_data = data;
    m_dataCount = 0;
    // The decoder keeps its state between calls, so a command split over two reads is still
    // recognised. Decoding never lengthens the data (a doubled IAC becomes one byte), which is why
    // room for count bytes is enough.
    m_decoder.Feed(bytes, count, *this);
    m_data = nullptr;
    return m_dataCount;
}

void Rfc2217Client::OnData(const uint8_t* data, std::size_t count) {
    if (!Ready()) {
        // The text never grows past the limit, so this cannot wrap. With 250 bytes held, room is 6
        // and a run of 10 adds only its first 6.
        const std::size_t room = kMaxServerText - m_serverText.size();
        m_serverText.append(reinterpret_cast<const char*>(data), std::min(count, room));
    }
    // Tested for each run, in stream order. If one read holds 5 data bytes, the awaited purge
    // answer and 3 more, the 5 are dropped and the 3 kept.
    if (Dropping())
        return;
    std::memcpy(m_data + m_dataCount, data, count);
    m_dataCount += count;
}

void Rfc2217Client::Refuse(const std::string& what) {
    if (m_refusal.empty())
        m_refusal = what;
}

void Rfc2217Client::OnOption(uint8_t verb, uint8_t option) {
    // Our own requests went out first, so an agreeing answer needs no reply; only refusals of
    // what the server asks for are sent, and nothing is ever acknowledged twice.
    switch (verb) {
    // DO and DONT concern what this side sends, so the replies are WILL or WONT; for WILL and WONT
    // below it is the reverse.
    case kDo:
        if (option == kBinary)
            m_binaryOut = true;
        else if (option == kComPort)
            m_comPort = true;
        else if (option == kSuppressGoAhead)
            AppendOption(m_outgoing, kWill, kSuppressGoAhead);
        else
            AppendOption(m_outgoing, kWont, option);
        break;
    case kWill:
        if (option == kBinary) {
            m_binaryIn = true;
        } else if (option == kSuppressGoAhead) {
            AppendOption(m_outgoing, kDo, kSuppressGoAhead);
        } else if (option == kEcho) {
            // An echo of what we send would read as the chip's reply.
            if (!m_echoRefused)
                AppendOption(m_outgoing, kDont, kEcho);
            m_echoRefused = true;
        } else {
            AppendOption(m_outgoing, kDont, option);
        }
        break;
    // Only the options the line cannot work without lead to a refusal; a DONT for anything else is
    // ignored.
    case kDont:
        if (option == kComPort)
            Refuse(TextWith(TextId::kNetNotRfc2217));
        else if (option == kBinary)
            Refuse(TextWith(TextId::kNetBinaryOut));
        break;
    case kWont:
        if (option == kBinary)
            Refuse(TextWith(TextId::kNetBinaryIn));
        break;
    default:
        break;
    }
}

void Rfc2217Client::OnSubnegotiation(uint8_t option, const uint8_t* value, std::size_t count,
                                     bool cut) {
    // An empty value has no command byte to read, and a cut one is incomplete and must not be
    // compared with a setting.
    if (option != kComPort || count == 0 || cut)
        return;
    Answer(value[0], value + 1, count - 1);
}

void Rfc2217Client::Answer(uint8_t command, const uint8_t* value, std::size_t count) {
    if (command == kPurgeData + kServerOffset) {
        // One answer to a receive purge covers every one sent before it: ser2net answers purges
        // that come close together only once. An answer to a transmit purge alone says nothing
        // about received data.
        m_purgeAnswered = true;
        // An answer without a value is taken to cover received data; testing count first also
        // keeps value[0] from being read when there is none.
        if (count == 0 || (value[0] & kPurgeReceive))
            m_purges.clear();
        return;
    }
    for (Setting& s : m_settings) {
        // The sum is computed as int, so it cannot wrap round to another command. A setting
        // already confirmed is skipped, so a repeated answer with another value changes nothing.
        if (command != s.command + kServerOffset || s.confirmed)
            continue;
        uint32_t got = 0;
        if (s.command == kSetBaudRate) {
            if (!ReadU32(value, count, got))
                got = 0;
        } else {
            // A reply of the wrong length becomes 0 and goes through the same comparison as a real
            // value.
            got = count == 1 ? value[0] : 0;
        }
        // Only the exact value confirms: if 9600 was asked and the server reports 19200, the
        // refusal names both and the setting stays unconfirmed.
        if (got == s.value)
            s.confirmed = true;
        else
            Refuse(TextWith(TextId::kNetSettingRefused, TextWith(s.name),
                            ValueText(s.command, s.value), ValueText(s.command, got)));
        return;
    }
    // Notifications of line and modem state, and answers already checked: nothing to do.
}
