// SPDX-License-Identifier: MIT
// Drawing the progress bar.
#include "Progress.h"

#include "Platform.h"

#include <algorithm>
#include <cmath>

namespace Ctl {

namespace {

// The unit is chosen from the unrounded count, in steps of 1024: 1536 is below 1024 * 1024 and
// gives "1.5 KiB". Bytes are shown without a decimal.
std::string Size(double bytes) {
    char text[32];
    if (bytes < 1024)
        std::snprintf(text, sizeof text, "%.0f B", bytes);
    else if (bytes < 1024 * 1024)
        std::snprintf(text, sizeof text, "%.1f KiB", bytes / 1024);
    else
        std::snprintf(text, sizeof text, "%.1f MiB", bytes / (1024 * 1024));
    return text;
}

// Rounds to whole seconds first, so the parts agree with each other: 3725.4 becomes 3725 and gives
// "1:02:05", while 75 stays under an hour and gives "1:15".
std::string Clock(double seconds) {
    const auto s = static_cast<long>(std::lround(seconds));
    char text[32];
    if (s >= 3600)
        std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", s / 3600, s / 60 % 60, s % 60);
    else
        std::snprintf(text, sizeof text, "%ld:%02ld", s / 60, s % 60);
    return text;
}

} // namespace

Progress::Progress(std::FILE* out, bool shown, std::string label, uint64_t total)
    : m_out(out), m_shown(shown), m_label(std::move(label)), m_total(total) {
    Draw();
}

Progress::~Progress() {
    // Add skips draws that come too soon, so the last bytes may not be on the screen yet; this
    // draw shows the final figures before the line is ended. A bar that was not drawn gets no line
    // feed either.
    if (m_drawn) {
        Draw();
        Platform::Write(m_out, "\n");
    }
}

void Progress::Add(uint64_t bytes) {
    m_done += bytes;
    const auto now = std::chrono::steady_clock::now();
    // Draw sets m_lastDraw, which limits redraws to one in 200 ms however small the pieces are.
    // The bytes are counted above in either case.
    if (now - m_lastDraw >= std::chrono::milliseconds(200))
        Draw();
}

std::string Progress::Format(const std::string& label, uint64_t done, uint64_t total,
                             double seconds, int columns) {
    // In the first half second the rate stays 0, which avoids dividing by almost nothing and
    // leaves out both the rate and the time left below.
    const double rate = seconds > 0.5 ? static_cast<double>(done) / seconds : 0;
    std::string figures = " " + Size(static_cast<double>(done));
    if (total > 0) {
        const double part = std::min(1.0, static_cast<double>(done) / static_cast<double>(total));
        char percent[16];
        // Rounded down, so 99.9 % shows as 99% and 100% waits for the last byte.
        std::snprintf(percent, sizeof percent, " %3.0f%%", std::floor(part * 100));
        figures += " / " + Size(static_cast<double>(total)) + percent;
    }
    if (rate > 0) {
        figures += "  " + Size(rate) + "/s";
        // Also keeps the unsigned subtraction from wrapping when more bytes came than expected, or
        // when total is 0 for unknown.
        if (total > done)
            figures += "  " + Clock(static_cast<double>(total - done) / rate) + " left";
    }
    std::string line = label + " ";
    // One column stays free at the right edge, and 2 are for the brackets. With 80 columns, a
    // label part of 4 and figures of 30, room is 43 and the bar is capped at 40.
    const int room = columns - 1 - static_cast<int>(line.size() + figures.size()) - 2;
    if (room >= 10) {
        const int width = std::min(room, 40);
        std::string bar(static_cast<std::size_t>(width), ' ');
        if (total > 0) {
            const double part =
                std::min(1.0, static_cast<double>(done) / static_cast<double>(total));
            std::fill_n(bar.begin(), static_cast<std::size_t>(part * width), '#');
        } else {
            // No size known: a block that moves with the bytes.
            const auto at = static_cast<std::size_t>(done / 256 % static_cast<uint64_t>(width));
            bar[at] = '#';
        }
        line += "[" + bar + "]";
    }
    line += figures;
    // Without a bar the text may still be too wide for a narrow terminal. The max keeps a width of
    // 0 from turning into a huge unsigned size.
    if (static_cast<int>(line.size()) > columns - 1)
        line.resize(static_cast<std::size_t>(std::max(columns - 1, 0)));
    return line;
}

std::string Progress::Redraw(const std::string& line, std::size_t& drawn) {
    std::string text = "\r" + line;
    // An old line of 50 columns under a new one of 46 gets 4 spaces. The padding is blank, so
    // drawn takes the new line's length without it.
    if (drawn > line.size())
        text.append(drawn - line.size(), ' ');
    drawn = line.size();
    return text;
}

void Progress::Draw() {
    if (!m_shown)
        return;
    const auto now = std::chrono::steady_clock::now();
    m_lastDraw = now;
    const double seconds = std::chrono::duration<double>(now - m_start).count();
    const int columns = Platform::TerminalColumns();
    const std::string line = Format(m_label, m_done, m_total, seconds, columns);
    Platform::Write(m_out, Redraw(line, m_width));
    m_drawn = true;
}

} // namespace Ctl
