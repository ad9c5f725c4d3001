// SPDX-License-Identifier: MIT
// The --trace log: one time-stamped line of hex for every frame in and every reply out.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace xq520sim {

class Trace {
public:
    explicit Trace(std::FILE* out) : m_out(out) {}

    // "HH:MM:SS.uuuuuu <what> <hex bytes>  <note>", long runs wrapped at 32 bytes a line.
    void Line(const char* what, const std::vector<uint8_t>& bytes, const std::string& note = "");

    // The text of one line without its time stamp (what Line prints after the stamp).
    static std::string Format(const char* what, const std::vector<uint8_t>& bytes,
                              const std::string& note);

private:
    std::FILE* m_out;
};

} // namespace xq520sim
