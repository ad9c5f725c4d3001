// SPDX-License-Identifier: MIT
// The client side of RFC 2217 without the socket: what to send on connecting, what the server's
// bytes mean, and when the line counts as set up. The network line drives it over a socket; the
// fuzz target drives it with a hostile server's bytes.
#pragma once

#include "Rfc2217Codec.h"
#include "Texts.h"

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

class Rfc2217Client : private Rfc2217::Sink {
public:
    Rfc2217Client();

    // What goes to the server next, handed over once: the greeting (binary both ways, the
    // COM-PORT-OPTION, the line settings of Rfc2217Codec.h, a purge of both buffers) after
    // construction, answers to the server's option requests after Receive, purges after Purge.
    std::vector<uint8_t> TakeOutgoing();
    bool HasOutgoing() const { return !m_outgoing.empty(); }

    // Decodes count received bytes; the data bytes among them go to data (room for count bytes
    // always suffices) and their number is returned. Data that the server sent before it finished
    // a purge of its receive buffer (or before the line was set up) is dropped, as a purge drops
    // it from a device.
    std::size_t Receive(const uint8_t* bytes, std::size_t count, uint8_t* data);

    // Asks the server to purge (kPurgeReceive and/or kPurgeTransmit); appended to what goes next.
    // Until its answer, received data is dropped when the receive buffer is purged.
    void Purge(uint8_t which);

    // Set up: the server took the COM-PORT-OPTION and binary mode both ways, and confirmed each
    // setting with the value asked.
    bool Ready() const;
    // The first setting the server answered with another value, or refused outright (empty while
    // there is none): "the speed 9600 baud (it set 19200 baud)", in the current language.
    const std::string& Refusal() const { return m_refusal; }
    // What the server has not answered yet, for a time-out's message, in the current language.
    std::string Missing() const;
    // Whether the server answered the purge of the greeting; if it never does, purges are sent
    // but received data is not held back waiting for their answers.
    bool PurgeAnswered() const { return m_purgeAnswered; }
    void StopWaitingForPurgeAnswers();
    // What the server sent as data before the line was set up: a server that turns a client
    // away says why in words before it closes ("Port already in use"). At most kMaxServerText
    // bytes.
    const std::string& ServerText() const { return m_serverText; }
    static constexpr std::size_t kMaxServerText = 256;
    // Whether received data is held back for a purge not yet answered; ForgetPendingPurges lets
    // it through again (a server may leave a purge unanswered: see the network line).
    bool AwaitingPurge() const { return !m_purges.empty(); }
    void ForgetPendingPurges() { m_purges.clear(); }

private:
    void OnData(const uint8_t* data, std::size_t count) override;
    void OnOption(uint8_t verb, uint8_t option) override;
    void OnSubnegotiation(uint8_t option, const uint8_t* value, std::size_t count,
                          bool cut) override;
    void Answer(uint8_t command, const uint8_t* value, std::size_t count);
    void Refuse(const std::string& what);
    bool Dropping() const;

    struct Setting {
        uint8_t command;
        uint32_t value;
        TextId name;
        bool confirmed;
    };

    Rfc2217::Decoder m_decoder;
    std::vector<uint8_t> m_outgoing;
    std::vector<Setting> m_settings;
    std::deque<uint8_t> m_purges; // sent, not yet answered
    bool m_purgesAnswered = true; // false once the server is known not to answer them
    bool m_purgeAnswered = false;
    bool m_comPort = false;     // the server said DO COM-PORT-OPTION
    bool m_binaryOut = false;   // the server said DO BINARY: we send binary
    bool m_binaryIn = false;    // the server said WILL BINARY: it sends binary
    bool m_echoRefused = false; // DONT ECHO already sent
    std::string m_refusal;
    std::string m_serverText;
    uint8_t* m_data = nullptr; // where Receive puts data
    std::size_t m_dataCount = 0;
};
