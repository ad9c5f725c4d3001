// SPDX-License-Identifier: MIT
// The chip's frame parser, its commands, and the byte-mode transfers on the open file.
#include "ChipModel.h"

#include "ChipProtocol.h"
#include "DiskFolder.h"
#include "FileIo.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace xq520sim {

namespace {

using namespace ChipLink; // the protocol's codes and sync bytes

// Plays the chip's side of the line: Receive takes one byte at a time through the m_parse states,
// and a whole frame goes to Execute, which runs its handler from the command table. Handlers
// append to the caller's reply and share m_status, m_dataBuffer and the transfer fields. For a
// read, ByteRead and ByteReadNext fill m_dataBuffer and ReadData hands it out. For a write,
// ByteWrite sets the count, RequestWriteData turns the parser to raw data, TakeWriteChunk stores
// it, and ByteWriteNext reports how it went.
constexpr std::size_t kMaxName = 1024; // longer names are refused without being kept
constexpr unsigned kOversizeExtra = 16;
// The parameter count of SetFileName, whose name runs to a zero byte.
constexpr std::size_t kNameParam = static_cast<std::size_t>(-1);

// The identification block that ReadData hands out after CheckDiskReady, laid out as the standard
// inquiry data of a removable direct-access device.
std::vector<uint8_t> IdentificationBlock() {
    // The fifth byte is the length of what follows it, hence the minus 5. The text is padded to
    // fields of 8, 16 and 4 characters, so with these 8 bytes the block comes to 36.
    std::vector<uint8_t> block = {0x00, 0x80, 0x02, 0x02, XQ520_INFO_SIZE - 5, 0x00, 0x00, 0x00};
    const char* text = "XQSIM   VIRTUAL DISK    1.00";
    block.insert(block.end(), text, text + std::strlen(text));
    return block;
}

uint32_t LittleEndian(const std::vector<uint8_t>& bytes, std::size_t from, std::size_t count) {
    uint32_t value = 0;
    // Goes from the last byte to the first: 34 12 gives 0x12, then 0x1234. The caller must make
    // sure that from + count lies inside bytes.
    for (std::size_t i = count; i-- > 0;)
        value = (value << 8) | bytes[from + i];
    return value;
}

} // namespace

ChipModel::ChipModel(const ChipConfig& config, DiskFolder* disk) : m_config(config), m_disk(disk) {
    // A chunk of 0 would end every read at once and offer no room for a write; the upper limit is
    // the size of FillReadChunk's buffer.
    m_config.maxChunk = std::clamp(m_config.maxChunk, 1u, unsigned{XQ520_CHUNK_MAX});
}

ChipModel::~ChipModel() {
    CloseFile();
}

const char* ChipModel::CommandName(uint8_t code) {
    return ChipLink::CommandName(code);
}

// The command table: what follows each code on the line, and what the chip does with it. A
// handler appends its reply and returns whether a completion byte (the new status) follows.
struct ChipModel::Command {
    uint8_t code;
    std::size_t params; // bytes after the code; kNameParam: up to and with a zero byte
    bool (ChipModel::*run)(std::vector<uint8_t>& reply);
};

const ChipModel::Command* ChipModel::FindCommand(uint8_t code) {
    static const Command kCommands[] = {
        {kGetVersion, 0, &ChipModel::GetVersion},
        {kTestCommand, 1, &ChipModel::TestCommand},
        {kSetMode, 1, &ChipModel::SetMode},
        {kGetIntStatus, 0, &ChipModel::GetIntStatus},
        {kReadData, 0, &ChipModel::ReadData},
        {kRequestWriteData, 0, &ChipModel::RequestWriteData},
        {kSetFileName, kNameParam, &ChipModel::SetFileName},
        {kCheckDiskConnection, 0, &ChipModel::CheckDiskConnection},
        {kCheckDiskReady, 0, &ChipModel::CheckDiskReady},
        {kFileOpen, 0, &ChipModel::FileOpen},
        {kFileCreate, 0, &ChipModel::FileCreate},
        {kFileClose, 1, &ChipModel::FileClose},
        {kSetOffset, 4, &ChipModel::SetOffset},
        {kByteRead, 2, &ChipModel::ByteRead},
        {kByteReadNext, 0, &ChipModel::ByteReadNext},
        {kByteWrite, 2, &ChipModel::ByteWrite},
        {kByteWriteNext, 0, &ChipModel::ByteWriteNext},
    };
    for (const Command& command : kCommands)
        if (command.code == code)
            return &command;
    return nullptr;
}

void ChipModel::Notify(Event event, const std::vector<uint8_t>& bytes, const char* name) {
    if (m_listener)
        m_listener(event, bytes, name);
}

void ChipModel::FlushSkipped() {
    if (!m_skipped.empty())
        Notify(Event::Skipped, m_skipped);
    m_skipped.clear();
}

Clock::time_point ChipModel::Deadline() const {
    // With nothing pending there is no deadline. Skipped bytes count as pending, so stray bytes
    // are reported after a pause even if no frame ever follows.
    if (m_parse == Parse::Idle && m_skipped.empty())
        return Clock::time_point::max();
    return m_lastByte + kFrameTimeout;
}

void ChipModel::Expire(Clock::time_point now) {
    if (now >= Deadline())
        Abandon();
}

void ChipModel::Abandon() {
    // Skipped bytes came before the unfinished frame, so they are reported first.
    FlushSkipped();
    if (m_parse == Parse::Data) {
        // The host stopped inside a chunk: drop it; the transfer may ask for it again.
        Notify(Event::Abandoned, m_chunk, "write data");
        // m_left and m_offset move only in TakeWriteChunk, so the next RequestWriteData asks for
        // this same chunk.
        m_chunk.clear();
    } else if (m_parse != Parse::Idle) {
        Notify(Event::Abandoned, m_frame);
    }
    m_frame.clear();
    m_parse = Parse::Idle;
}

void ChipModel::Receive(uint8_t byte, Clock::time_point now, std::vector<uint8_t>& reply) {
    // Must come before m_lastByte is updated: the deadline runs from the previous byte, and a late
    // byte has to start afresh instead of completing a stale frame.
    Expire(now);
    m_lastByte = now;
    switch (m_parse) {
    case Parse::Idle:
        if (byte == kSync1) {
            FlushSkipped();
            m_frame.assign(1, byte);
            m_parse = Parse::Sync;
        } else {
            m_skipped.push_back(byte);
        }
        break;
    case Parse::Sync:
        if (byte == kSync2) {
            m_frame.push_back(byte);
            m_parse = Parse::Code;
        } else if (byte != kSync1) {
            // The first sync byte was a false start, so it joins the skipped bytes together with
            // this one: after 57 41, both are skipped.
            m_skipped.insert(m_skipped.end(), m_frame.begin(), m_frame.end());
            m_skipped.push_back(byte);
            m_frame.clear();
            m_parse = Parse::Idle;
        } else {
            m_skipped.push_back(kSync1); // 57 57 AB: the second 57 starts the frame
        }
        break;
    case Parse::Code: {
        // The frame now holds two sync bytes and the code, so the code is at index 2 and
        // parameters start at index 3, where the handlers read them.
        m_frame.push_back(byte);
        const Command* command = FindCommand(byte);
        if (command == nullptr) {
            Notify(Event::Unknown, m_frame);
            m_frame.clear();
            m_parse = Parse::Idle;
            if (byte == kSync1) { // the unknown "code" may be the start of the next frame
                m_frame.assign(1, byte);
                m_parse = Parse::Sync;
            }
        } else if (command->params == kNameParam) {
            m_nameTooLong = false;
            // Sets the count and tests it in one step: SetOffset waits for 4 more bytes, while a
            // command with 0 runs at once.
            m_parse = Parse::Name;
        } else if ((m_paramsLeft = command->params) > 0) {
            m_parse = Parse::Params;
        } else {
            Execute(reply);
        }
        break;
    }
    case Parse::Params:
        m_frame.push_back(byte);
        if (--m_paramsLeft == 0)
            Execute(reply);
        break;
    case Parse::Name:
        if (byte == 0) {
            m_frame.push_back(byte);
            Execute(reply);
        } else if (m_frame.size() < 3 + kMaxName) {
            m_frame.push_back(byte);
        } else {
            // Bytes past the limit are dropped but still consumed up to the zero byte, so the rest
            // of a long name is not taken for new frames.
            m_nameTooLong = true;
        }
        break;
    case Parse::Data:
        // Sync bytes have no meaning here; only the count or a time-out ends the chunk.
        // m_chunkWanted is at least 1 whenever this state is entered.
        m_chunk.push_back(byte);
        if (m_chunk.size() == m_chunkWanted)
            TakeWriteChunk();
        break;
    }
}

void ChipModel::Execute(std::vector<uint8_t>& reply) {
    // Not null: Receive gets here only with a code it has already found in the table.
    const Command* command = FindCommand(m_frame[2]);
    Notify(Event::Frame, m_frame, CommandName(command->code));
    // Set before the handler runs, because RequestWriteData moves the parser on to Data.
    m_parse = Parse::Idle;
    // The status is read after the handler has set it, and the frame is cleared last because
    // handlers take their parameters from it.
    if ((this->*command->run)(reply))
        reply.push_back(m_status);
    m_frame.clear();
}

bool ChipModel::GetVersion(std::vector<uint8_t>& reply) {
    reply.push_back(m_config.version);
    return false;
}

bool ChipModel::TestCommand(std::vector<uint8_t>& reply) {
    // Answers with the complement of the parameter: 0x57 comes back as 0xA8.
    reply.push_back(static_cast<uint8_t>(~m_frame[3]));
    return false;
}

// The answer is one byte, or two for a mode that completes: accepted or rejected, then the status
// that Execute adds.
bool ChipModel::SetMode(std::vector<uint8_t>& reply) {
    const uint8_t mode = m_frame[3];
    reply.push_back(XQ520_MODE_KNOWN(mode) ? kModeAccepted : kModeRejected);
    // The two modes that look for a disk report what they found.
    if (!XQ520_MODE_COMPLETES(mode))
        return false;
    m_status = m_disk != nullptr ? Status::kSuccess : Status::kDiskNotReady;
    return true;
}

bool ChipModel::GetIntStatus(std::vector<uint8_t>& reply) {
    reply.push_back(m_status);
    return false;
}

bool ChipModel::ReadData(std::vector<uint8_t>& reply) {
    // A count byte, then the data. The buffer is kept, so asking again gives the same bytes until
    // something refills or clears it. The count is one byte, so the buffer must not grow past 255.
    reply.push_back(static_cast<uint8_t>(m_dataBuffer.size()));
    reply.insert(reply.end(), m_dataBuffer.begin(), m_dataBuffer.end());
    return false;
}

bool ChipModel::RequestWriteData(std::vector<uint8_t>& reply) {
    unsigned surplus = 0;
    const unsigned length =
        m_transfer == Transfer::Write && m_left > 0 ? ChunkLength(m_left, surplus) : 0;
    // A length of 0 tells the host that no data is wanted, and the parser stays out of Data.
    // Otherwise the host must send length + surplus bytes, of which only the first length are
    // written to the file.
    reply.push_back(static_cast<uint8_t>(length + surplus));
    if (length + surplus > 0) {
        m_chunk.clear();
        m_chunkWanted = length + surplus;
        m_chunkKeep = length;
        m_parse = Parse::Data;
    }
    return false;
}

bool ChipModel::SetFileName(std::vector<uint8_t>&) {
    // Takes what lies between the code and the closing zero byte; a frame with just the zero gives
    // an empty name. Nothing is sent back and m_status stays as it was, so a bad name shows only
    // at FileOpen or FileCreate.
    m_fileName.assign(m_frame.begin() + 3, m_frame.end() - 1);
    if (m_nameTooLong)
        m_fileName.clear(); // refused when used, as an empty name is
    return false;
}

bool ChipModel::CheckDiskConnection(std::vector<uint8_t>&) {
    m_status = m_disk != nullptr ? Status::kSuccess : Status::kDiskNotReady;
    return true;
}

bool ChipModel::CheckDiskReady(std::vector<uint8_t>&) {
    m_status = m_disk != nullptr ? Status::kSuccess : Status::kDiskNotReady;
    // Replaces whatever chunk of file data was waiting for ReadData.
    m_dataBuffer = m_disk != nullptr ? IdentificationBlock() : std::vector<uint8_t>();
    return true;
}

bool ChipModel::FileOpen(std::vector<uint8_t>&) {
    OpenFile(false);
    return true;
}

bool ChipModel::FileCreate(std::vector<uint8_t>&) {
    OpenFile(true);
    return true;
}

bool ChipModel::FileClose(std::vector<uint8_t>&) {
    if (FileReady()) {
        CloseFile();
        m_status = Status::kSuccess;
    }
    return true;
}

bool ChipModel::SetOffset(std::vector<uint8_t>&) {
    if (FileReady()) {
        // Moving the offset ends a running transfer; a new ByteRead or ByteWrite has to follow. An
        // offset past the end of the file is accepted, and ByteRead then finds nothing available.
        m_transfer = Transfer::None;
        m_offset = LittleEndian(m_frame, 3, 4);
        m_status = Status::kSuccess;
    }
    return true;
}

bool ChipModel::ByteRead(std::vector<uint8_t>&) {
    if (FileReady()) {
        const uint32_t count = LittleEndian(m_frame, 3, 2);
        struct stat st {};
        const uint64_t size = fstat(m_fileFd, &st) == 0 ? st.st_size : 0;
        const uint64_t available = size > m_offset ? size - m_offset : 0;
        // The request is cut to what the file holds: 64 bytes asked at offset 90 of a 100-byte
        // file leave 10.
        m_left = static_cast<uint32_t>(std::min<uint64_t>(count, available));
        m_transfer = Transfer::Read;
        FillReadChunk();
    }
    return true;
}

bool ChipModel::ByteReadNext(std::vector<uint8_t>&) {
    if (FileReady()) {
        if (m_transfer == Transfer::Read)
            FillReadChunk();
        else
            m_status = Status::kSuccess;
    }
    return true;
}

bool ChipModel::ByteWrite(std::vector<uint8_t>&) {
    if (FileReady()) {
        m_left = LittleEndian(m_frame, 3, 2);
        // A count of 0 starts no transfer and succeeds at once.
        m_transfer = m_left > 0 ? Transfer::Write : Transfer::None;
        m_dataBuffer.clear();
        m_status = m_left > 0 ? Status::kWriteReady : Status::kSuccess;
    }
    return true;
}

bool ChipModel::ByteWriteNext(std::vector<uint8_t>&) {
    if (FileReady()) {
        // TakeWriteChunk has already lowered m_left, so kWriteReady here means another chunk is
        // due.
        if (m_transfer == Transfer::Write && m_left > 0) {
            m_status = Status::kWriteReady;
        } else {
            // A chunk the disk refused is reported here, where the host reads a status.
            m_status = m_transfer == Transfer::Failed ? Status::kDiskNotReady : Status::kSuccess;
            m_transfer = Transfer::None;
        }
    }
    return true;
}

// On failure this sets m_status itself, so a handler only has to return true for the host to get
// the reason.
bool ChipModel::FileReady() {
    if (m_disk == nullptr) {
        m_status = Status::kDiskNotReady;
        return false;
    }
    if (m_fileFd < 0) {
        m_status = Status::kNoFileOpen;
        return false;
    }
    return true;
}

void ChipModel::OpenFile(bool create) {
    // The earlier file is closed first, and stays closed even if this open fails.
    CloseFile();
    if (m_disk == nullptr) {
        m_status = Status::kDiskNotReady;
        return;
    }
    switch (m_disk->Open(m_fileName, create, m_fileFd)) {
    case DiskFolder::OpenResult::Opened:
        m_offset = 0;
        m_status = Status::kSuccess;
        break;
    case DiskFolder::OpenResult::Refused:
        m_status = Status::kNameRefused;
        break;
    case DiskFolder::OpenResult::NotFound:
        m_status = Status::kFileNotFound;
        break;
    case DiskFolder::OpenResult::Failed:
        m_status = Status::kDiskNotReady;
        break;
    }
}

// Works with no file open too, as OpenFile and the destructor need. The transfer and the buffer go
// with the file, so no later command continues on the old one.
void ChipModel::CloseFile() {
    if (m_fileFd >= 0)
        close(m_fileFd);
    m_fileFd = -1;
    m_offset = 0;
    m_transfer = Transfer::None;
    m_dataBuffer.clear();
}

unsigned ChipModel::ChunkLength(uint32_t left, unsigned& surplus) const {
    if (!m_config.oversize) {
        surplus = 0;
        return std::min<uint32_t>(left, m_config.maxChunk);
    }
    const unsigned length = std::min<uint32_t>(left, XQ520_CHUNK_MAX);
    // Oversize mode ignores maxChunk and pads the chunk, but never past XQ520_CHUNK_MAX: a chunk 5
    // short of it gets 5 extra bytes, a full one none.
    surplus = std::min(kOversizeExtra, XQ520_CHUNK_MAX - length);
    return length;
}

void ChipModel::FillReadChunk() {
    m_dataBuffer.clear();
    unsigned surplus = 0;
    const unsigned length = m_left > 0 ? ChunkLength(m_left, surplus) : 0;
    std::size_t got = 0;
    if (length > 0) {
        uint8_t data[XQ520_CHUNK_MAX];
        while (got < length) {
            // A read may come back short, so this repeats until the chunk is full. m_offset moves
            // only after the loop, so a failed read leaves it in place.
            const long n = ReadAt(m_fileFd, data + got, length - got, m_offset + got);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                m_transfer = Transfer::None;
                m_status = Status::kDiskNotReady;
                return;
            }
            if (n == 0)
                break; // the file shrank under us: the read ends here
            got += static_cast<std::size_t>(n);
        }
        m_dataBuffer.assign(data, data + got);
    }
    if (got == 0) {
        m_transfer = Transfer::None;
        m_status = Status::kSuccess;
        return;
    }
    m_offset += got;
    // A short chunk means the file ended, so nothing more is due: with 120 left and a length of
    // 50, getting 50 leaves 70 but getting 30 leaves 0. The surplus filler counts in neither
    // m_left nor m_offset.
    m_left = got < length ? 0 : m_left - static_cast<uint32_t>(got);
    m_dataBuffer.insert(m_dataBuffer.end(), surplus, kOversizeFill);
    m_status = Status::kReadReady;
}

void ChipModel::TakeWriteChunk() {
    Notify(Event::Frame, m_chunk, "write data");
    m_parse = Parse::Idle;
    // Written through at once, so a chunk whose completion the host has seen is on the disk even
    // if the simulator is killed right after.
    std::size_t done = 0;
    while (done < m_chunkKeep) {
        const long n =
            WriteAt(m_fileFd, m_chunk.data() + done, m_chunkKeep - done, m_offset + done);
        if (n < 0 && errno == EINTR)
            continue;
        // Zero counts as a failure too, or the loop could run forever. With the transfer marked
        // Failed, RequestWriteData asks for no more data.
        if (n <= 0) {
            m_transfer = Transfer::Failed;
            m_status = Status::kDiskNotReady;
            m_chunk.clear();
            return;
        }
        done += static_cast<std::size_t>(n);
    }
    // Only the bytes kept count, not the surplus. Success sends nothing and leaves m_status alone;
    // the host hears of it through ByteWriteNext.
    m_offset += done;
    m_left -= static_cast<uint32_t>(done);
    m_chunk.clear();
}

} // namespace xq520sim
