// SPDX-License-Identifier: MIT
// The scripted RFC 2217 server of the network line's tests.
#include "FakeRfc2217Server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

using namespace Rfc2217;

// The address's port stays zero, so the kernel picks a free one; getsockname then reads the chosen
// number back, for Name() to hand to clients.
FakeRfc2217Server::FakeRfc2217Server(ServerScript script) : m_script(std::move(script)) {
    m_listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof a;
    if (bind(m_listener, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
        listen(m_listener, 1) != 0 ||
        getsockname(m_listener, reinterpret_cast<sockaddr*>(&a), &length) != 0 || pipe(m_stop) != 0)
        throw std::runtime_error("fake server: no loopback port");
    m_port = ntohs(a.sin_port);
    // Started last, because Serve uses the listener and the stop pipe at once. A client may
    // connect before the thread reaches accept4: the listen queue holds it.
    m_thread = std::thread([this] { Serve(); });
}

// One byte in the pipe wakes whichever poll Serve is waiting in. The join must come before the
// closes, so that the thread never polls a descriptor that is gone or whose number has been
// reused; after it m_client can be read without the lock.
FakeRfc2217Server::~FakeRfc2217Server() {
    const char stop = 0;
    (void)!write(m_stop[1], &stop, 1);
    m_thread.join();
    if (m_client >= 0)
        close(m_client);
    close(m_listener);
    close(m_stop[0]);
    close(m_stop[1]);
}

void FakeRfc2217Server::Serve() {
    pollfd p[2] = {{m_listener, POLLIN, 0}, {m_stop[0], POLLIN, 0}};
    if (poll(p, 2, -1) <= 0 || (p[1].revents & POLLIN))
        return;
    const int client = accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
    // A client turned away is closed here and never stored, so m_client stays -1 and SendLocked,
    // HangUp and the destructor pass over it.
    if (!m_script.turnAway.empty()) {
        (void)!write(client, m_script.turnAway.data(), m_script.turnAway.size());
        close(client);
        return;
    }
    {
        // Send and HangUp run on the test's thread and read m_client, hence the lock. The loop
        // below reads through its own copy.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_client = client;
    }
    for (;;) {
        pollfd q[2] = {{client, POLLIN, 0}, {m_stop[0], POLLIN, 0}};
        if (poll(q, 2, -1) <= 0 || (q[1].revents & POLLIN))
            return;
        uint8_t buffer[4096];
        const ssize_t n = read(client, buffer, sizeof buffer);
        // Zero is the end of the stream, which HangUp's shutdown also brings about.
        if (n <= 0)
            return;
        // Held while the decoder calls back into OnData, OnOption and OnSubnegotiation. These must
        // reply through SendLocked: Send would lock the same non-recursive mutex again.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_raw.insert(m_raw.end(), buffer, buffer + n);
        if (m_script.negotiate)
            m_decoder.Feed(buffer, static_cast<std::size_t>(n), *this);
        // Comes after the decoding, so a woken waiter sees the new data and purge count together.
        m_changed.notify_all();
    }
}

void FakeRfc2217Server::OnData(const uint8_t* data, std::size_t count) {
    m_data.insert(m_data.end(), data, data + count);
}

// An option not matched here leaves the reply empty, and SendLocked then sends nothing.
void FakeRfc2217Server::OnOption(uint8_t verb, uint8_t option) {
    Bytes reply;
    if (verb == kWill && option == kComPort)
        AppendOption(reply, m_script.refuseComPort ? kDont : kDo, kComPort);
    else if (verb == kWill && option == kBinary)
        AppendOption(reply, kDo, kBinary);
    else if (verb == kDo && option == kBinary)
        AppendOption(reply, kWill, kBinary);
    SendLocked(reply);
}

void FakeRfc2217Server::OnSubnegotiation(uint8_t option, const uint8_t* value, std::size_t count,
                                         bool /*cut*/) {
    if (option != kComPort || count == 0)
        return;
    const uint8_t command = value[0];
    Bytes reply;
    if (command == kPurgeData) {
        ++m_purges;
        // The purge is already counted, so a test can wait for one that gets no answer.
        if (!m_script.answerPurges)
            return;
        AppendData(reply, m_script.beforePurgeAnswer.data(), m_script.beforePurgeAnswer.size());
    }
    const auto over = m_script.answer.find(command);
    // Without a scripted answer the value asked is echoed, less its command byte: data size 8
    // comes back as 8, or as 7 if the script says {7}.
    const Bytes answer =
        over != m_script.answer.end() ? over->second : Bytes(value + 1, value + count);
    AppendComPort(reply, command + kServerOffset, answer.data(), answer.size());
    SendLocked(reply);
}

// The caller holds m_mutex. MSG_NOSIGNAL keeps a client that has gone from killing the test
// process with SIGPIPE.
void FakeRfc2217Server::SendLocked(const Bytes& raw) {
    if (m_client >= 0 && !raw.empty())
        (void)!send(m_client, raw.data(), raw.size(), MSG_NOSIGNAL);
}

void FakeRfc2217Server::Send(const Bytes& raw) {
    std::lock_guard<std::mutex> lock(m_mutex);
    SendLocked(raw);
}

void FakeRfc2217Server::SendData(const Bytes& data) {
    Bytes raw;
    AppendData(raw, data.data(), data.size());
    Send(raw);
}

// On a timeout this returns what has come so far, so the caller must check the result.
Bytes FakeRfc2217Server::DataReceived(std::size_t count) {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_changed.wait_for(lock, std::chrono::seconds(5), [&] { return m_data.size() >= count; });
    return m_data;
}

Bytes FakeRfc2217Server::RawReceived() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_raw;
}

int FakeRfc2217Server::Purges(int count) {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_changed.wait_for(lock, std::chrono::seconds(5), [&] { return m_purges >= count; });
    return m_purges;
}

void FakeRfc2217Server::AnswerPurges(bool answer) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_script.answerPurges = answer;
}

void FakeRfc2217Server::HangUp() {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Closed for good by the destructor, once the serving thread no longer polls it.
    if (m_client >= 0)
        shutdown(m_client, SHUT_RDWR);
}
