// SPDX-License-Identifier: MIT
// The progress bar of put and get on standard error: bytes, percent, rate and time left, redrawn
// in place a few times a second. Silent when standard error is not a terminal or when asked.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>

namespace Ctl {

class Progress {
public:
    // total: the bytes expected, 0 when unknown (get: the chip does not tell a file's size).
    Progress(std::FILE* out, bool shown, std::string label, uint64_t total);
    ~Progress(); // ends the bar's line if one was drawn

    void Add(uint64_t bytes);
    uint64_t Done() const { return m_done; }

    // The bar's text for a width in columns, without drawing it (the tests read it).
    static std::string Format(const std::string& label, uint64_t done, uint64_t total,
                              double seconds, int columns);

    // What redraws line over the one drawn before, whose width drawn holds and is updated: a
    // carriage return and spaces over what the longer old line leaves, as every console takes
    // it (an escape sequence shows raw on a Windows console without virtual-terminal mode).
    static std::string Redraw(const std::string& line, std::size_t& drawn);

private:
    void Draw();

    std::FILE* m_out;
    bool m_shown;
    std::string m_label;
    uint64_t m_total;
    uint64_t m_done = 0;
    bool m_drawn = false;
    std::size_t m_width = 0; // of the line drawn last
    std::chrono::steady_clock::time_point m_start = std::chrono::steady_clock::now();
    std::chrono::steady_clock::time_point m_lastDraw{};
};

} // namespace Ctl
