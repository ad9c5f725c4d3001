// SPDX-License-Identifier: MIT
// Chip operations wrapped for case tables: each runs with marked out-values and reports them as
// text, through ChipLink or through the C core directly, so that one table tests both.
#pragma once

#include "ChipLink.h"
#include "xq520_core.h"

#include <array>
#include <cstdio>
#include <exception>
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
    std::function<Outcome(CSerialPort&)> run;  // through ChipLink
    std::function<Outcome(CSerialPort&)> core; // the core's own call, over TestCorePort
    std::string untouched;                     // out as it reads when the operation wrote nothing
};

// Which of an Op's two runs a table check takes.
enum class Via { kChipLink, kCore };
inline Outcome Run(const Op& op, CSerialPort& port, Via via) {
    return via == Via::kChipLink ? op.run(port) : op.core(port);
}

// A port layer for the core written here, not taken from chip/: a port call's exception ends
// the core's call as XQ520_PORT_FAILED and is raised again after it, so that a core that carries
// on after a failed call, or reports it as anything else, fails the tables' checks.
class TestCorePort {
public:
    explicit TestCorePort(CSerialPort& port) : m_port(port) {
        m_link.port = {Write, Read, Purge, this};
        m_link.spill = m_spill.data();
    }
    const xq520_link* Link() const { return &m_link; }
    xq520_link& Edit() { return m_link; }
    bool Done(xq520_result result) const {
        if (m_failure && result == XQ520_PORT_FAILED)
            std::rethrow_exception(m_failure);
        return result == XQ520_OK;
    }

private:
    template <typename F> static bool Guard(void* user, F f) {
        auto* self = static_cast<TestCorePort*>(user);
        try {
            f(self->m_port);
            return true;
        } catch (...) {
            self->m_failure = std::current_exception();
            return false;
        }
    }
    static bool Write(void* user, const uint8_t* data, size_t count, size_t* moved) {
        return Guard(user, [&](CSerialPort& p) { *moved = p.Write(data, unsigned(count)); });
    }
    static bool Read(void* user, uint8_t* data, size_t count, size_t* got) {
        return Guard(user, [&](CSerialPort& p) { *got = p.Read(data, unsigned(count)); });
    }
    static bool Purge(void* user, unsigned side) {
        return Guard(user, [&](CSerialPort& p) {
            p.Purge(side == XQ520_PURGE_OUTPUT ? kPurgeTxClear : kPurgeRxClear);
        });
    }

    CSerialPort& m_port;
    std::exception_ptr m_failure;
    std::array<uint8_t, XQ520_CHUNK_MAX> m_spill{};
    xq520_link m_link{};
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

// An operation with one out byte: f through ChipLink, g the core's.
template <typename F, typename G> Op ByteOp(F f, G g) {
    return {[f](CSerialPort& port) {
                uint8_t value = kUntouched;
                const bool ok = f(port, value);
                return Outcome{ok, HexByte(value)};
            },
            [g](CSerialPort& port) {
                TestCorePort core(port);
                uint8_t value = kUntouched;
                const bool ok = core.Done(g(core.Link(), &value));
                return Outcome{ok, HexByte(value)};
            },
            HexByte(kUntouched)};
}

// An operation through ChipLink alone, for tables that run on the chip layer only.
template <typename F> Op ByteOp(F f) {
    return {[f](CSerialPort& port) {
                uint8_t value = kUntouched;
                const bool ok = f(port, value);
                return Outcome{ok, HexByte(value)};
            },
            nullptr, HexByte(kUntouched)};
}

inline Op VersionOp() {
    return ByteOp(ChipLink::QueryVersion, xq520_get_version);
}
inline Op TestCommandOp(uint8_t value) {
    return ByteOp([=](CSerialPort& p, uint8_t& r) { return ChipLink::RunTestCommand(p, value, r); },
                  [=](const xq520_link* l, uint8_t* r) { return xq520_test_command(l, value, r); });
}
inline Op SetModeOp(uint8_t mode) {
    return ByteOp([=](CSerialPort& p, uint8_t& r) { return ChipLink::SetChipMode(p, mode, r); },
                  [=](const xq520_link* l, uint8_t* r) { return xq520_set_mode(l, mode, r); });
}
inline Op IntStatusOp() {
    return ByteOp(ChipLink::QueryIntStatus, xq520_int_status);
}
inline Op DiskConnectionOp() {
    return ByteOp(ChipLink::QueryDiskConnection, xq520_disk_connection);
}
inline Op DiskReadyOp() {
    return ByteOp(ChipLink::QueryDiskReady, xq520_disk_ready);
}
inline Op CreateOp(std::string name) {
    return ByteOp([=](CSerialPort& p, uint8_t& s) { return ChipLink::CreateChipFile(p, name, s); },
                  [=](const xq520_link* l, uint8_t* s) {
                      return xq520_create_file(l, name.c_str(), name.size(), s);
                  });
}
inline Op OpenOp(std::string name) {
    return ByteOp([=](CSerialPort& p, uint8_t& s) { return ChipLink::OpenChipFile(p, name, s); },
                  [=](const xq520_link* l, uint8_t* s) {
                      return xq520_open_file(l, name.c_str(), name.size(), s);
                  });
}
inline Op OffsetOp(uint32_t offset) {
    return ByteOp([=](CSerialPort& p, uint8_t& s) { return ChipLink::SetFileOffset(p, offset, s); },
                  [=](const xq520_link* l, uint8_t* s) { return xq520_set_offset(l, offset, s); });
}
inline Op CloseOp() {
    return ByteOp(ChipLink::CloseChipFile, xq520_close_file);
}

// The core hands over the block; its text fields are read here as ASCII (the tables' blocks are),
// each ending at its last byte, its first zero byte or the block's end.
inline std::string AsciiField(const uint8_t* block, std::size_t length, std::size_t at,
                              std::size_t size) {
    std::string text;
    for (std::size_t i = at; i < at + size && i < length && block[i] != 0; ++i)
        text += static_cast<char>(block[i]);
    return text;
}

inline Op DiskInfoOp() {
    return {
        [](CSerialPort& port) {
            std::wstring text = L"old";
            const bool ok = ChipLink::ReadDiskInfo(port, text);
            return Outcome{ok, Narrow(text)};
        },
        [](CSerialPort& port) {
            TestCorePort core(port);
            std::array<uint8_t, XQ520_CHUNK_MAX> block{};
            uint8_t length = 0;
            if (!core.Done(xq520_read_disk_info(core.Link(), block.data(), block.size(), &length)))
                return Outcome{false, "old"};
            const uint8_t* b = block.data();
            return Outcome{
                true, AsciiField(b, length, XQ520_INFO_VENDOR_AT, XQ520_INFO_VENDOR_SIZE) + " " +
                          AsciiField(b, length, XQ520_INFO_PRODUCT_AT, XQ520_INFO_PRODUCT_SIZE) +
                          " " +
                          AsciiField(b, length, XQ520_INFO_REVISION_AT, XQ520_INFO_REVISION_SIZE)};
        },
        "old"};
}

// ReadFileBytes into a buffer of exactly `count` bytes followed by guard bytes; a write past the
// buffer shows as "OVERRUN". The read total and the data are shown on true only: on false only
// the status is promised untouched.
template <typename F> Outcome ReadInto(uint32_t count, F read) {
    constexpr std::size_t kGuard = 16;
    std::vector<uint8_t> buffer(count + kGuard, 0xCC);
    uint32_t total = count;
    uint8_t status = kUntouched;
    const bool ok = read(buffer.data(), total, status);
    std::string out = "status=" + HexByte(status);
    if (ok)
        out += " count=" + std::to_string(total) +
               " data=" + HexBytes(buffer.data(), std::min<std::size_t>(total, count));
    for (std::size_t i = count; i < buffer.size(); ++i)
        if (buffer[i] != 0xCC)
            return Outcome{ok, out + " OVERRUN"};
    return Outcome{ok, out};
}

inline Op ReadOp(uint32_t count) {
    return {[count](CSerialPort& port) {
                return ReadInto(count, [&](uint8_t* buffer, uint32_t& total, uint8_t& status) {
                    return ChipLink::ReadFileBytes(port, buffer, total, status);
                });
            },
            [count](CSerialPort& port) {
                TestCorePort core(port);
                return ReadInto(count, [&](uint8_t* buffer, uint32_t& total, uint8_t& status) {
                    return core.Done(xq520_read_bytes(core.Link(), buffer, &total, &status));
                });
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
            [data](CSerialPort& port) {
                TestCorePort core(port);
                uint8_t status = kUntouched;
                const bool ok = core.Done(xq520_write_bytes(
                    core.Link(), data.data(), static_cast<uint32_t>(data.size()), &status));
                return Outcome{ok, "status=" + HexByte(status)};
            },
            "status=" + HexByte(kUntouched)};
}

} // namespace chiptest
