// SPDX-License-Identifier: MIT
// The record of what went on a port's line: each write and read call, with its bytes and the
// time, handed to every reader as the call ends (xq520ctl's trace, a view of the line's bytes).
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <vector>

struct LineEntry {
    enum class Kind { Write, Read };

    Kind kind;
    std::chrono::steady_clock::time_point at; // when the call ended
    // Write: the bytes handed to the line, all of them even when fewer went or the call failed.
    // Read: the bytes it brought. Valid during the reader's call only: a reader copies what it
    // keeps.
    const uint8_t* bytes;
    unsigned count;
    unsigned asked; // the count the caller asked to write or read
    unsigned done;  // the count the call returned: bytes moved, or bytes read
    bool failed;    // the call raised CSerialException (done is 0 then)
};

// The readers of one port's line. A port's record outlives every line it opens; readers attach
// and detach themselves, in any number, and nothing is recorded while none is attached.
class LineRecord {
public:
    class Reader {
    public:
        virtual void OnLine(const LineEntry& entry) = 0;

    protected:
        ~Reader() = default;
    };

    void Attach(Reader& reader) { m_readers.push_back(&reader); }
    void Detach(Reader& reader) {
        m_readers.erase(std::remove(m_readers.begin(), m_readers.end(), &reader), m_readers.end());
    }
    bool HasReaders() const { return !m_readers.empty(); }

    void Add(const LineEntry& entry) const {
        for (Reader* reader : m_readers)
            reader->OnLine(entry);
    }

private:
    std::vector<Reader*> m_readers;
};
