// SPDX-License-Identifier: MIT
// The network line over NetConnection and Rfc2217Client, with the read time-outs of PolledLine.
#include "NetworkLine.h"

#include "NetSocket.h"
#include "PollWait.h"
#include "PolledLine.h"
#include "Printable.h"
#include "Rfc2217Client.h"
#include "TextConvert.h"
#include "Texts.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// After the settings are confirmed, how long the greeting's purge may take to be answered before
// the server counts as one that never answers purges.
constexpr int kPurgeAnswerMs = 1000;
// How long received data is held back for a purge's answer before the purge counts as one the
// server left unanswered: the data flows again, so such a server costs an exchange, not the line.
constexpr int kPurgeHoldMs = 1000;
// How long answers to the server's option requests may wait for room to be sent.
constexpr int kControlSendMs = 5000;
// Servers speak first, with their Telnet options, and one that turns the client away follows them
// with its reason at once: how long to wait for the first words, and for a pause after them.
constexpr int kFirstWordsMs = 100;
constexpr int kServerPauseMs = 5;

class NetworkLine final : public PolledLine {
public:
    NetworkLine(const std::string& host, const std::string& port)
        : m_connection(host, port, SerialLines::kConnectMs) {
        Negotiate();
    }

    void Purge(unsigned flags) override {
        if ((flags & (kPurgeTxClear | kPurgeRxClear)) == 0)
            return;
        m_connection.RaiseIfClosed();
        // The transmit purge goes at once, on its own: sent with data behind it, the server might
        // flush its output after writing that data, and the command would be lost. The receive
        // purge waits for the next command and goes in the same send; neither answer is waited
        // for (data received before it is dropped as it comes), so a purge before every command
        // costs a few bytes.
        if (flags & kPurgeTxClear) {
            TakePurge();
            m_client.Purge(Rfc2217::kPurgeTransmit);
            SendControl();
        }
        if (flags & kPurgeRxClear)
            m_purge |= Rfc2217::kPurgeReceive;
    }

    unsigned Write(const void* data, unsigned count) override {
        const auto* bytes = static_cast<const uint8_t*>(data);
        Clock::time_point deadline;
        const bool limited = WriteDeadline(count, deadline);
        m_connection.RaiseIfClosed();
        TakePurge();

        std::vector<uint8_t> wire = m_client.TakeOutgoing();
        const std::size_t controlBytes = wire.size();
        Rfc2217::AppendData(wire, bytes, count);
        const std::size_t sent = SendAll(wire, limited ? &deadline : nullptr);
        if (sent == wire.size())
            return count;
        // The write time-out ran out: count the data bytes that went whole.
        unsigned done = 0;
        std::size_t at = controlBytes;
        while (done < count) {
            at += bytes[done] == Rfc2217::kIac ? 2 : 1;
            if (at > sent)
                break;
            ++done;
        }
        return done;
    }

protected:
    void WaitReadable(int timeoutMs, unsigned /*wanted*/) override {
        m_connection.WaitReadable(timeoutMs);
    }

    unsigned ReadWaiting(uint8_t* data, unsigned count) override {
        // A purge asked for and not yet sent holds back everything from now on.
        if (TakePurge())
            SendControl();
        // As many raw bytes as data bytes wanted: decoding never yields more than it is given,
        // so nothing is read that would have to be kept back.
        m_raw.resize(std::max<std::size_t>(m_raw.size(), count));
        const std::size_t n = m_connection.Receive(m_raw.data(), count);
        if (m_client.AwaitingPurge() &&
            Clock::now() - m_purgeSent > std::chrono::milliseconds(kPurgeHoldMs))
            m_client.ForgetPendingPurges();
        const std::size_t got = m_client.Receive(m_raw.data(), n, data);
        if (!m_client.Refusal().empty())
            RaiseRefusal();
        SendControl();
        return static_cast<unsigned>(got);
    }

private:
    // What a server says first is read before anything is sent: a server that closes with our
    // bytes unread makes its system reset the connection, and its words would be lost.
    void ListenFirst() {
        const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(kFirstWordsMs);
        bool heard = false;
        while (m_connection.WaitReadable(heard ? kServerPauseMs
                                               : SerialPoll::MillisecondsUntil(deadline)))
            heard = ReceiveWhileSettingUp() > 0 || heard;
    }

    // What the server sends before the line is set up: its options and answers, taken by the
    // client, and any words of its own, kept for the message if it then closes.
    std::size_t ReceiveWhileSettingUp() {
        uint8_t raw[512];
        std::size_t n = 0;
        try {
            n = m_connection.Receive(raw, sizeof raw);
        } catch (const CSerialException&) {
            RaiseIfServerSpoke();
            throw;
        }
        uint8_t ignored[sizeof raw];
        m_client.Receive(raw, n, ignored);
        return n;
    }

    void Negotiate() {
        ListenFirst();
        SendControl();
        const Clock::time_point deadline =
            Clock::now() + std::chrono::milliseconds(SerialLines::kNegotiateMs);
        Clock::time_point purgeDeadline = Clock::time_point::max();
        for (;;) {
            if (!m_client.Refusal().empty())
                RaiseRefusal();
            if (m_client.Ready()) {
                if (m_client.PurgeAnswered())
                    break;
                if (purgeDeadline == Clock::time_point::max())
                    purgeDeadline = Clock::now() + std::chrono::milliseconds(kPurgeAnswerMs);
                if (Clock::now() >= purgeDeadline) {
                    m_client.StopWaitingForPurgeAnswers();
                    break;
                }
            }
            const Clock::time_point until = std::min(deadline, purgeDeadline);
            if (!m_connection.WaitReadable(SerialPoll::MillisecondsUntil(until))) {
                if (Clock::now() < deadline)
                    continue; // the purge's grace ran out: decided above
                RaiseNetFailure(NetFailure::TimedOut,
                                TextWith(TextId::kNetNoAnswerWithin, m_connection.Where(),
                                         SerialLines::kNegotiateMs / 1000, m_client.Missing()));
            }
            ReceiveWhileSettingUp();
            SendControl();
        }
    }

    // Turns the purges asked for into one request for the client to send; whether there was one.
    bool TakePurge() {
        if (m_purge == 0)
            return false;
        m_client.Purge(m_purge);
        m_purge = 0;
        m_purgeSent = Clock::now();
        return true;
    }

    // A server that turns a client away says why before it closes: ser2net's "Port already in
    // use" or "Device open failure: ...". Its words are the answer, not a lost line.
    void RaiseIfServerSpoke() {
        std::string words = m_client.ServerText();
        while (!words.empty() && (words.back() == '\n' || words.back() == '\r'))
            words.pop_back();
        if (words.empty())
            return;
        // The server's bytes reach a terminal or a box: nothing in them may act as a control.
        words = WideToUtf8(Printable(Utf8ToWide(words)));
        std::string lower = words;
        for (char& c : lower)
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
        const NetFailure kind =
            lower.find("in use") != std::string::npos ? NetFailure::Busy : NetFailure::Refused;
        RaiseNetFailure(kind, TextWith(TextId::kNetServerAnswered, m_connection.Where(), words));
    }

    [[noreturn]] void RaiseRefusal() {
        RaiseNetFailure(NetFailure::Protocol, TextWith(TextId::kNetServerRefuses,
                                                       m_connection.Where(), m_client.Refusal()));
    }

    // Answers to the server and purge requests, sent whole.
    void SendControl() {
        if (!m_client.HasOutgoing())
            return;
        const std::vector<uint8_t> wire = m_client.TakeOutgoing();
        const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(kControlSendMs);
        if (SendAll(wire, &deadline) != wire.size())
            RaiseNetFailure(NetFailure::TimedOut,
                            TextWith(TextId::kNetServerStuck, m_connection.Where()));
    }

    // Sends until done or the deadline (none: no limit); the count sent.
    std::size_t SendAll(const std::vector<uint8_t>& wire, const Clock::time_point* deadline) {
        std::size_t done = 0;
        while (done < wire.size()) {
            const std::size_t n = m_connection.Send(wire.data() + done, wire.size() - done);
            done += n;
            if (n > 0)
                continue;
            if (!m_connection.WaitWritable(
                    deadline != nullptr ? SerialPoll::MillisecondsUntil(*deadline) : -1))
                break;
        }
        return done;
    }

    NetConnection m_connection;
    Rfc2217Client m_client;
    std::vector<uint8_t> m_raw;
    Clock::time_point m_purgeSent{};
    uint8_t m_purge = 0; // purges asked for, not yet sent
};

} // namespace

std::unique_ptr<SerialLine> SerialLines::OpenNetwork(const std::string& name) {
    std::string host, port;
    if (!ParseNetworkName(name, host, port))
        RaiseNetFailure(NetFailure::BadName, TextWith(TextId::kNetBadName, name));
    return std::make_unique<NetworkLine>(host, port);
}
