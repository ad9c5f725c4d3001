// SPDX-License-Identifier: MIT
// A port whose line plays the chip from a script and records every purge, write and read call.
// The script and the record belong to the port and outlive each line it opens; the port is open
// from the start, so that the chip operations can run at once.
#pragma once

#include "SerialLine.h"
#include "SerialPort.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

class ScriptedPort : public CSerialPort {
public:
    ScriptedPort() { OpenLine(std::make_unique<Line>(*this), ""); }

    // In a chip script: the read that meets it comes back short, as after a time-out.
    static constexpr int kSilence = -1;

    struct Call {
        enum Kind { kPurge, kWrite, kRead } kind;
        unsigned flags = 0;            // purge
        std::vector<uint8_t> bytes;    // write: the bytes asked to go out
        unsigned asked = 0;            // read: the count asked
        std::vector<uint8_t> fromChip; // read: the bytes the chip script gave (waiting ones not)
        unsigned got = 0;              // read: all bytes returned
    };

    // Bytes already in the input buffer before the operation starts; a purge of input drops them.
    void Waiting(std::vector<uint8_t> bytes) { m_waiting.assign(bytes.begin(), bytes.end()); }
    // What the chip sends, in order, with kSilence where it stays silent past a read's time-out.
    // Bytes arrive only as reads ask for them, so a purge never drops them.
    void Chip(const std::vector<int>& script) { m_chip.assign(script.begin(), script.end()); }
    // What the chip still sends for an exchange that was cut: read before anything scripted.
    void Late(std::vector<uint8_t> bytes) { m_late.assign(bytes.begin(), bytes.end()); }
    // The write call with this index (0-based, writes only) moves only `moved` bytes.
    void ShortWrite(std::size_t writeIndex, unsigned moved) { m_shortWrites[writeIndex] = moved; }
    // A table row's set-up: the chip's script, and the write with index shortWrite (none when
    // negative) moving one byte.
    void Script(const std::vector<int>& chip, int shortWrite) {
        Chip(chip);
        if (shortWrite >= 0)
            ShortWrite(static_cast<std::size_t>(shortWrite), 1);
    }
    // The call with this index (0-based, every kind) raises, as a failing system call does.
    void FailAtCall(std::size_t callIndex) { m_failAt = callIndex; }

    const std::vector<Call>& Calls() const { return m_calls; }
    std::vector<std::vector<uint8_t>> Writes() const {
        std::vector<std::vector<uint8_t>> writes;
        for (const Call& c : m_calls)
            if (c.kind == Call::kWrite)
                writes.push_back(c.bytes);
        return writes;
    }
    // The calls as text: "PT" purge output, "PR" purge input, "[57 AB 01]" one write call,
    // "R1" one read call asking for 1 byte.
    std::string Transcript(std::size_t callCount = SIZE_MAX) const {
        std::string text;
        for (std::size_t i = 0; i < std::min(callCount, m_calls.size()); ++i)
            text += (text.empty() ? "" : " ") + Render(m_calls[i]);
        return text;
    }
    static std::string Render(const Call& c) {
        switch (c.kind) {
        case Call::kPurge:
            return c.flags == kPurgeTxClear   ? "PT"
                   : c.flags == kPurgeRxClear ? "PR"
                                              : "P" + std::to_string(c.flags);
        case Call::kWrite:
            return "[" + Hex(c.bytes) + "]";
        case Call::kRead:
            return "R" + std::to_string(c.asked);
        }
        return "?";
    }
    static std::string Hex(const std::vector<uint8_t>& bytes) {
        std::string text;
        char cell[4];
        for (uint8_t b : bytes) {
            std::snprintf(cell, sizeof cell, "%02X", b);
            text += (text.empty() ? "" : " ") + std::string(cell);
        }
        return text;
    }
    static constexpr int kFailCode = EIO;
    static constexpr const wchar_t* kFailText = L"Input/output error";

    // Open fails with the failure set here, as a missing or busy device does; or, with atTimeouts,
    // it succeeds and setting the time-outs fails.
    void FailOpen(int code, std::wstring text, bool atTimeouts = false) {
        m_openFailure = OpenFailure{code, std::move(text), atTimeouts};
    }
    // The port number of the last successful Open; 0 before.
    int OpenedPort() const { return m_openedPort; }
    const SerialTimeouts& Timeouts() const { return m_timeouts; }
    // The time-outs the line has, open or not, as a driver keeps them between opens.
    void PresetTimeouts(const SerialTimeouts& t) { m_timeouts = t; }

    // COM portNumber is the scripted line again, as a device is the same device when reopened.
    void Open(int portNumber) override {
        Close();
        if (m_openFailure.code != 0 && !m_openFailure.atTimeouts)
            throw CSerialException(m_openFailure.code, m_openFailure.text);
        // No device name: the code under test shows the failure's own text alone.
        OpenLine(std::make_unique<Line>(*this), "");
        m_openedPort = portNumber;
    }

private:
    class Line final : public SerialLine {
    public:
        explicit Line(ScriptedPort& port) : m_port(port) {}
        SerialTimeouts GetTimeouts() override { return m_port.m_timeouts; }
        void SetTimeouts(const SerialTimeouts& t) override { m_port.SetLineTimeouts(t); }
        void Purge(unsigned flags) override { m_port.PurgeLine(flags); }
        unsigned Write(const void* data, unsigned count) override {
            return m_port.WriteLine(data, count);
        }
        unsigned Read(void* data, unsigned count) override { return m_port.ReadLine(data, count); }

    private:
        ScriptedPort& m_port;
    };

    void SetLineTimeouts(const SerialTimeouts& t) {
        if (m_openFailure.code != 0 && m_openFailure.atTimeouts)
            throw CSerialException(m_openFailure.code, m_openFailure.text);
        m_timeouts = t;
    }

    void PurgeLine(unsigned flags) {
        Enter();
        m_calls.push_back({Call::kPurge, flags, {}, 0, {}, 0});
        if (flags & kPurgeRxClear)
            m_waiting.clear();
    }

    unsigned WriteLine(const void* data, unsigned count) {
        Enter();
        const auto* bytes = static_cast<const uint8_t*>(data);
        m_calls.push_back({Call::kWrite, 0, {bytes, bytes + count}, 0, {}, 0});
        const auto shortWrite = m_shortWrites.find(m_writeCount++);
        return shortWrite != m_shortWrites.end() ? std::min(count, shortWrite->second) : count;
    }

    unsigned ReadLine(void* data, unsigned count) {
        Enter();
        Call call{Call::kRead, 0, {}, count, {}, 0};
        auto* out = static_cast<uint8_t*>(data);
        while (call.got < count && !m_waiting.empty()) {
            out[call.got++] = m_waiting.front();
            m_waiting.pop_front();
        }
        while (call.got < count && !m_late.empty()) {
            out[call.got++] = m_late.front();
            call.fromChip.push_back(m_late.front());
            m_late.pop_front();
        }
        // A read that waits only a few milliseconds in all (settling the line) is over before the
        // chip could answer anything: it gets what was already coming, not the script.
        if (Settling())
            count = call.got;
        while (call.got < count && !m_chip.empty()) {
            const int next = m_chip.front();
            m_chip.pop_front();
            if (next == kSilence)
                break;
            out[call.got++] = static_cast<uint8_t>(next);
            call.fromChip.push_back(static_cast<uint8_t>(next));
        }
        m_calls.push_back(call);
        return call.got;
    }

    bool Settling() const {
        return m_timeouts.ReadIntervalTimeout == 0 && m_timeouts.ReadTotalTimeoutMultiplier == 0 &&
               m_timeouts.ReadTotalTimeoutConstant > 0 && m_timeouts.ReadTotalTimeoutConstant < 100;
    }
    void Enter() {
        if (m_callCount++ == m_failAt)
            throw CSerialException(kFailCode, kFailText);
    }

    std::deque<uint8_t> m_waiting;
    std::deque<int> m_chip;
    std::deque<uint8_t> m_late;
    std::map<std::size_t, unsigned> m_shortWrites;
    std::size_t m_writeCount = 0;
    std::size_t m_callCount = 0;
    std::size_t m_failAt = SIZE_MAX;
    std::vector<Call> m_calls;
    SerialTimeouts m_timeouts;
    int m_openedPort = 0;
    struct OpenFailure {
        int code = 0; // 0: no failure
        std::wstring text;
        bool atTimeouts = false;
    } m_openFailure;
};
