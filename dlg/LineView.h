// SPDX-License-Identifier: MIT
// The line view: the bytes of one exchange, as the port's record saw them, written as log lines
// under the exchange's own line. Each write call is a "→" line, each read call a "←" line; the
// first read that brings bytes after a write shows the time since that write ended, which for the
// chip's replies (a one-byte read first) is the time from the last byte sent to the first byte
// received. A call of more than kFullBytes bytes (a transfer's data) shows its length and its
// first and last kEdgeBytes bytes: the hex dump shows the data itself.
#pragma once

#include "LineRecord.h"

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

class CLineView final : public LineRecord::Reader {
public:
    static constexpr std::size_t kFullBytes = 16;
    static constexpr std::size_t kEdgeBytes = 4;

    // One call on the line, its bytes copied.
    struct Call {
        LineEntry::Kind kind;
        std::chrono::steady_clock::time_point at;
        std::vector<uint8_t> bytes;
        unsigned asked;
        unsigned done;
        bool failed;
    };

    // From Begin on, the calls the record hands over are kept; Take formats them (one line each,
    // every line ending in "\n"), forgets them and stops keeping more.
    void Begin();
    std::wstring Take();

    void OnLine(const LineEntry& entry) override;

    static std::wstring Format(const std::vector<Call>& calls);

private:
    bool m_keeping = false;
    std::vector<Call> m_calls;
};
