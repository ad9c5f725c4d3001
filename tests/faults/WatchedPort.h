// SPDX-License-Identifier: MIT
// A real serial port that watches the byte-mode transfers going through it, through its record of
// the line: which write data the chip has acknowledged, and a hook to run at a chosen point of a
// transfer (to kill the chip).
#pragma once

#include "ChipLink.h"
#include "SerialPort.h"

#include <cstdint>
#include <functional>

class WatchedPort : public CSerialPort, private LineRecord::Reader {
public:
    WatchedPort() { Record().Attach(*this); }
    ~WatchedPort() override { Record().Detach(*this); }

    // Runs hook once, right after the n-th (1-based) chunk of write data has gone out, or right
    // after the n-th ReadData frame.
    void AtDataChunk(int n, std::function<void()> hook) {
        m_hookAt = n;
        m_hook = std::move(hook);
    }

    // Write data whose ByteWriteNext completion byte has come: the chip has it.
    uint64_t Acknowledged() const { return m_acknowledged; }

private:
    void OnLine(const LineEntry& entry) override {
        if (entry.failed)
            return;
        if (entry.kind == LineEntry::Kind::Write)
            Wrote(entry.bytes, entry.count, entry.done);
        else
            ReadBack(entry.bytes, entry.done);
    }

    void Wrote(const uint8_t* bytes, unsigned count, unsigned done) {
        if (m_dataNext) {
            m_dataNext = false;
            m_pending += done;
            Chunk();
            return;
        }
        m_code = count >= 3 && bytes[0] == ChipLink::kSync1 && bytes[1] == ChipLink::kSync2
                     ? bytes[2]
                     : -1;
        m_replyBytes = 0;
        if (m_code == ChipLink::kReadData)
            Chunk();
    }

    void ReadBack(const uint8_t* bytes, unsigned got) {
        if (got > 0 && m_replyBytes == 0) {
            if (m_code == ChipLink::kRequestWriteData)
                m_dataNext = bytes[0] > 0;
            if (m_code == ChipLink::kByteWriteNext) {
                m_acknowledged += m_pending;
                m_pending = 0;
            }
        }
        m_replyBytes += got;
    }

    void Chunk() {
        if (++m_chunks == m_hookAt && m_hook)
            m_hook();
    }

    int m_code = -1;           // the command of the last frame written
    unsigned m_replyBytes = 0; // bytes read since that frame
    bool m_dataNext = false;
    uint64_t m_pending = 0; // data written, not yet acknowledged
    uint64_t m_acknowledged = 0;
    int m_chunks = 0;
    int m_hookAt = 0;
    std::function<void()> m_hook;
};
