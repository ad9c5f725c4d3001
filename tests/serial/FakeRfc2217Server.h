// SPDX-License-Identifier: MIT
// A small RFC 2217 server in a thread, scripted to misbehave in the ways the network line must
// survive: refusing a setting, never negotiating, holding stale data, splitting sequences,
// hanging up.
#pragma once

#include "Rfc2217Codec.h"

#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using Bytes = std::vector<uint8_t>;

struct ServerScript {
    bool negotiate = true;           // false: accepts, then never says a word
    bool refuseComPort = false;      // DONT COM-PORT-OPTION
    std::map<uint8_t, Bytes> answer; // a setting's answer value instead of the value asked
    bool answerPurges = true;
    Bytes beforePurgeAnswer; // data sent just before each purge's answer: stale, to drop
    Bytes turnAway; // said at once to a client, as ser2net's "Port already in use", then closes
};

class FakeRfc2217Server : private Rfc2217::Sink {
public:
    explicit FakeRfc2217Server(ServerScript script = {});
    ~FakeRfc2217Server() override;

    std::string Name() const { return "rfc2217://127.0.0.1:" + std::to_string(m_port); }

    // Raw bytes to the client, as one send.
    void Send(const Bytes& raw);
    // Data bytes to the client, 0xFF doubled.
    void SendData(const Bytes& data);
    // The data bytes received so far, once there are at least count (waits 5 s at most).
    Bytes DataReceived(std::size_t count);
    // The raw bytes received so far.
    Bytes RawReceived();
    // Purge requests received (and answered, if the script answers them) so far, once there are
    // at least count (waits 5 s at most).
    int Purges(int count);
    // From now on purges are answered (or not).
    void AnswerPurges(bool answer);
    // Closes the connection: the bench host going away.
    void HangUp();

private:
    void Serve();
    void OnData(const uint8_t* data, std::size_t count) override;
    void OnOption(uint8_t verb, uint8_t option) override;
    void OnSubnegotiation(uint8_t option, const uint8_t* value, std::size_t count,
                          bool cut) override;
    void SendLocked(const Bytes& raw);

    ServerScript m_script;
    int m_listener = -1;
    int m_client = -1;
    int m_port = 0;
    int m_stop[2] = {-1, -1};
    std::mutex m_mutex;
    std::condition_variable m_changed;
    Bytes m_data;
    Bytes m_raw;
    int m_purges = 0;
    Rfc2217::Decoder m_decoder;
    std::thread m_thread;
};
