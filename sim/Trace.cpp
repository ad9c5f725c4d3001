// SPDX-License-Identifier: MIT
// Formatting of the trace lines.
#include "Trace.h"

#include "TraceBytes.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <mutex>

namespace xq520sim {

namespace {
constexpr int kWhatWidth = 6;
} // namespace

std::string Trace::Format(const char* what, const std::vector<uint8_t>& bytes,
                          const std::string& note) {
    std::string text = what;
    text.resize(std::max<std::size_t>(text.size(), kWhatWidth), ' ');
    // Further lines under the first byte, past the stamp.
    FormatTraceBytes(bytes.data(), bytes.size(), 16 + kWhatWidth, note, text);
    return text;
}

void Trace::Line(const char* what, const std::vector<uint8_t>& bytes, const std::string& note) {
    // The wall clock to the microsecond, in the C++ library's terms so that every OS has it.
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    const long micros = static_cast<long>(
        std::chrono::duration_cast<std::chrono::microseconds>(now.time_since_epoch()).count() %
        1000000);
    static std::mutex lock; // localtime's result is shared
    char stamp[32];
    {
        std::lock_guard<std::mutex> guard(lock);
        std::strftime(stamp, sizeof stamp, "%H:%M:%S", std::localtime(&seconds));
    }
    std::fprintf(m_out, "%s.%06ld %s\n", stamp, micros < 0 ? micros + 1000000 : micros,
                 Format(what, bytes, note).c_str());
    std::fflush(m_out);
}

} // namespace xq520sim
