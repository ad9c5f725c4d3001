// SPDX-License-Identifier: MIT
// The floor a program can reach on this kernel: the chip's exchanges done on a raw terminal
// descriptor with nothing but write, poll and read (no purges, no time-out bookkeeping).
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

class BareClient {
public:
    // Opens device raw at 9600 8N1; throws std::runtime_error.
    explicit BareClient(const std::string& device);
    ~BareClient();
    BareClient(const BareClient&) = delete;
    BareClient& operator=(const BareClient&) = delete;

    // Writes every byte. False on an error.
    bool Send(const uint8_t* bytes, std::size_t count);
    bool Send(const std::vector<uint8_t>& bytes) { return Send(bytes.data(), bytes.size()); }
    // Reads count bytes, each within timeoutMs of the one before. False when they do not come.
    bool Receive(uint8_t* into, unsigned count, int timeoutMs = 2000);
    bool ReceiveByte(uint8_t& byte) { return Receive(&byte, 1); }

    // Output, then input, dropped as the chip layer does before most commands (not part of the
    // exchanges here: only to show what it costs).
    void Purge();

    // The command frame with its parameters, one write.
    bool Command(uint8_t code, std::initializer_list<uint8_t> parameters = {});
    // Completion byte, then GetIntStatus and its reply.
    bool Complete(uint8_t& status);

    // The byte-mode transfers, frame for frame as the chip layer does them.
    bool ReadFile(uint8_t* buffer, uint32_t count, uint8_t& status);
    bool WriteFile(const uint8_t* data, uint32_t count, uint8_t& status);

    int Fd() const { return m_fd; }
    uint64_t BytesOnLine() const { return m_bytes; }
    void ResetBytes() { m_bytes = 0; }

private:
    int m_fd = -1;
    uint64_t m_bytes = 0;
};
