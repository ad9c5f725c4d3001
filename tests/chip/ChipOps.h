// SPDX-License-Identifier: MIT
// Chip operations wrapped for case tables: each runs with marked out-values and reports them as
// text.
#pragma once

#include "ChipLink.h"

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace chiptest {

// What an out-value shows when the operation has not written it.
constexpr uint8_t kUntouched = 0xEE;

struct Outcome {
    bool ok;
    std::string out;
};

struct Op {
    std::function<Outcome(CSerialPort&)> run;
    std::string untouched; // out as it reads when the operation wrote nothing
};

inline std::string HexByte(uint8_t b) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%02x", b);
    return text;
}

inline std::string HexBytes(const uint8_t* bytes, std::size_t count) {
    std::string text;
    char cell[4];
    for (std::size_t i = 0; i < count; ++i) {
        std::snprintf(cell, sizeof cell, "%02X", bytes[i]);
        text += (i ? " " : "") + std::string(cell);
    }
    return text;
}

// Wide text for messages; the tables use ASCII and \u escapes only.
inline std::string Narrow(const std::wstring& text) {
    std::string out;
    for (wchar_t c : text) {
        if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
        } else {
            char esc[16];
            std::snprintf(esc, sizeof esc, "\\u%04X", static_cast<unsigned>(c));
            out += esc;
        }
    }
    return out;
}

// An operation with one out byte.
template <typename F> Op ByteOp(F f) {
    return {[f](CSerialPort& port) {
                uint8_t value = kUntouched;
                const bool ok = f(port, value);
                return Outcome{ok, HexByte(value)};
            },
            HexByte(kUntouched)};
}

inline Op DiskInfoOp() {
    return {[](CSerialPort& port) {
                std::wstring text = L"old";
                const bool ok = ChipLink::ReadDiskInfo(port, text);
                return Outcome{ok, Narrow(text)};
            },
            "old"};
}

// ReadFileBytes into a buffer of exactly `count` bytes followed by guard bytes; a write past the
// buffer shows as "OVERRUN". The read total and the data are shown on true only: on false only
// the status is promised untouched.
inline Op ReadOp(uint32_t count) {
    return {[count](CSerialPort& port) {
                constexpr std::size_t kGuard = 16;
                std::vector<uint8_t> buffer(count + kGuard, 0xCC);
                uint32_t total = count;
                uint8_t status = kUntouched;
                const bool ok = ChipLink::ReadFileBytes(port, buffer.data(), total, status);
                std::string out = "status=" + HexByte(status);
                if (ok)
                    out += " count=" + std::to_string(total) +
                           " data=" + HexBytes(buffer.data(), std::min<std::size_t>(total, count));
                for (std::size_t i = count; i < buffer.size(); ++i)
                    if (buffer[i] != 0xCC)
                        return Outcome{ok, out + " OVERRUN"};
                return Outcome{ok, out};
            },
            "status=" + HexByte(kUntouched)};
}

inline Op WriteOp(std::vector<uint8_t> data) {
    return {[data](CSerialPort& port) {
                uint8_t status = kUntouched;
                const bool ok = ChipLink::WriteFileBytes(
                    port, data.data(), static_cast<uint32_t>(data.size()), status);
                return Outcome{ok, "status=" + HexByte(status)};
            },
            "status=" + HexByte(kUntouched)};
}

} // namespace chiptest
