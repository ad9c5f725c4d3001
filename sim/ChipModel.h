// SPDX-License-Identifier: MIT
// The XQ520 as the host sees it over the line: bytes in, reply bytes out, and a disk behind it.
//
// The model does no line I/O and reads no clock: the caller hands it each byte with the time the
// byte arrived, and sends whatever reply comes back. A frame starts at the sync bytes 57 AB;
// anything else between frames is skipped, and a frame cut short is dropped once its last byte is
// kFrameTimeout old, so the next well-formed frame is always understood.
#pragma once

#include "ChipProtocol.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace xq520sim {

class DiskFolder;

using Clock = std::chrono::steady_clock;

namespace Status = ChipLink::Status;
using ChipLink::kModeAccepted;
using ChipLink::kModeRejected;

struct ChipConfig {
    uint8_t version = 0x43;
    unsigned maxChunk = 255; // 1 to 255
    // Chunks carry everything left plus up to 16 bytes more (255 at most): a read chunk is padded
    // with kOversizeFill bytes that do not come from the file, a write chunk asks for bytes the
    // count does not hold (they are not written).
    bool oversize = false;
};

constexpr uint8_t kOversizeFill = 0xEE;

class ChipModel {
public:
    static constexpr Clock::duration kFrameTimeout = std::chrono::seconds(1);

    // disk: the disk's folder (not owned), or nullptr for a chip with no disk attached.
    ChipModel(const ChipConfig& config, DiskFolder* disk);
    ~ChipModel();
    ChipModel(const ChipModel&) = delete;
    ChipModel& operator=(const ChipModel&) = delete;

    // One byte off the line, arrived at now. Appends the reply that it completes, if any.
    void Receive(uint8_t byte, Clock::time_point now, std::vector<uint8_t>& reply);

    // Drops a frame cut short (and reports skipped bytes) once kFrameTimeout has passed since
    // the last byte. Receive does this itself; call it on its own to see it happen in time.
    void Expire(Clock::time_point now);

    // Drops a frame or write chunk cut short at once, as Expire does in time: the host that sent
    // it has gone, and the next one must not have its bytes read as the rest.
    void Abandon();

    // When Expire next has something to do; Clock::time_point::max() when nothing is pending.
    Clock::time_point Deadline() const;

    enum class Event {
        Frame,     // a whole command frame, or a chunk of write data
        Unknown,   // 57 AB and a code the chip does not know; ignored
        Skipped,   // bytes outside any frame
        Abandoned, // a frame cut short, dropped after kFrameTimeout
    };
    // Told of everything the chip takes off the line (for --trace). name: the command's name.
    using Listener =
        std::function<void(Event event, const std::vector<uint8_t>& bytes, const char* name)>;
    void SetListener(Listener listener) { m_listener = std::move(listener); }

    // Name of a command code, or nullptr for a code the chip does not know.
    static const char* CommandName(uint8_t code);

private:
    enum class Parse { Idle, Sync, Code, Params, Name, Data };
    enum class Transfer { None, Read, Write, Failed };

    struct Command;
    static const Command* FindCommand(uint8_t code); // nullptr for a code the chip does not know
    void Execute(std::vector<uint8_t>& reply);
    // The commands, one handler each (FindCommand's table): true when a completion byte follows.
    bool GetVersion(std::vector<uint8_t>& reply);
    bool TestCommand(std::vector<uint8_t>& reply);
    bool SetMode(std::vector<uint8_t>& reply);
    bool GetIntStatus(std::vector<uint8_t>& reply);
    bool ReadData(std::vector<uint8_t>& reply);
    bool RequestWriteData(std::vector<uint8_t>& reply);
    bool SetFileName(std::vector<uint8_t>& reply);
    bool CheckDiskConnection(std::vector<uint8_t>& reply);
    bool CheckDiskReady(std::vector<uint8_t>& reply);
    bool FileOpen(std::vector<uint8_t>& reply);
    bool FileCreate(std::vector<uint8_t>& reply);
    bool FileClose(std::vector<uint8_t>& reply);
    bool SetOffset(std::vector<uint8_t>& reply);
    bool ByteRead(std::vector<uint8_t>& reply);
    bool ByteReadNext(std::vector<uint8_t>& reply);
    bool ByteWrite(std::vector<uint8_t>& reply);
    bool ByteWriteNext(std::vector<uint8_t>& reply);
    void TakeWriteChunk();
    void FillReadChunk();
    void OpenFile(bool create);
    void CloseFile();
    bool FileReady(); // sets the status and returns false when there is no disk or no open file
    unsigned ChunkLength(uint32_t left, unsigned& surplus) const;
    void Notify(Event event, const std::vector<uint8_t>& bytes, const char* name = "");
    void FlushSkipped();

    ChipConfig m_config;
    DiskFolder* m_disk;
    Listener m_listener;

    Parse m_parse = Parse::Idle;
    std::vector<uint8_t> m_frame; // the frame so far, sync bytes included
    std::vector<uint8_t> m_skipped;
    std::size_t m_paramsLeft = 0;
    bool m_nameTooLong = false;
    Clock::time_point m_lastByte{};

    uint8_t m_status = Status::kSuccess;
    std::string m_fileName;
    std::vector<uint8_t> m_dataBuffer; // what ReadData hands out
    int m_fileFd = -1;
    uint64_t m_offset = 0;
    Transfer m_transfer = Transfer::None;
    uint32_t m_left = 0;          // bytes of the transfer still to move
    std::vector<uint8_t> m_chunk; // write data coming in
    std::size_t m_chunkWanted = 0;
    std::size_t m_chunkKeep = 0; // how much of it belongs to the transfer
};

} // namespace xq520sim
