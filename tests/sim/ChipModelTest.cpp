// SPDX-License-Identifier: MIT
// The chip model on its own: replies to each command, transfers, refused names, resync.
#include "ChipModel.h"
#include "DiskFolder.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <sstream>
#include <sys/resource.h>

namespace fs = std::filesystem;
using namespace xq520sim;
using Bytes = std::vector<uint8_t>;
using namespace std::chrono_literals;

namespace {

// Four chars hold two digits, the blank and the closing zero, which is as long as one byte's text
// can get.
std::string Hex(const Bytes& bytes) {
    std::string text;
    char item[4];
    for (const uint8_t b : bytes) {
        std::snprintf(item, sizeof item, "%02X ", b);
        text += item;
    }
    return text.empty() ? "(nothing)" : text;
}

// Takes the left side by value, so it can be appended to and returned without changing the
// caller's bytes. Bytes is a standard vector, so lookup by argument type would not find this
// operator: it has to be declared ahead of its uses.
Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The parameters are not checked against the code, so this also builds frames that are cut short:
// Frame(0x39, {1, 2}) carries two of the four offset bytes.
Bytes Frame(uint8_t code, const Bytes& params = {}) {
    return Bytes{0x57, 0xAB, code} + params;
}

// The name's end is marked by a zero byte and no length is sent. An empty name gives 57 AB 2F 00.
Bytes NameFrame(const std::string& name) {
    return Frame(0x2F, Bytes(name.begin(), name.end())) + Bytes{0};
}

// A file that is missing or can't be opened reads as no bytes, just like an empty one, so a test
// that cares about the difference must check for existence or size itself.
Bytes FileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// A chip with a fresh disk folder (or none), fed one byte a millisecond.
class Chip {
public:
    // Without a disk the model is handed a null pointer, which stands for a chip with nothing
    // plugged in.
    explicit Chip(bool withDisk = true, ChipConfig config = {}) {
        if (withDisk)
            m_disk = std::make_unique<DiskFolder>(m_dir.Path());
        m_chip = std::make_unique<ChipModel>(config, m_disk.get());
    }

    // The clock moves on before each byte, so consecutive bytes are 1 ms apart, also across two
    // calls. Replies to all the bytes are gathered in one run, in order, with nothing to show
    // which frame drew which.
    Bytes Send(const Bytes& in) {
        Bytes out;
        for (const uint8_t b : in) {
            m_now += 1ms;
            m_chip->Receive(b, m_now, out);
        }
        return out;
    }
    // Moves the test's clock without telling the model, which learns of the pause from the time
    // given with its next byte or to Expire().
    void Wait(Clock::duration d) { m_now += d; }

    // The host's side of a command that ends with a completion byte and the status step.
    uint8_t Command(const Bytes& frame) {
        // Asks for the status with 0x22 straight after the command and requires the same single
        // byte from both, so a call to this checks two replies. The value returned is that of the
        // status step, or 0 if there was none.
        const Bytes completion = Send(frame);
        const Bytes status = Send(Frame(0x22));
        EXPECT_EQ(completion.size(), 1u) << Hex(frame);
        EXPECT_EQ(status.size(), 1u) << Hex(frame);
        EXPECT_EQ(completion, status)
            << "completion byte differs from the status for " << Hex(frame);
        return status.empty() ? 0 : status[0];
    }
    // The name frame draws no reply even for a bad name; a refusal shows in the open or create
    // that follows.
    uint8_t Open(const std::string& name, bool create) {
        EXPECT_EQ(Send(NameFrame(name)), Bytes{});
        return Command(Frame(create ? 0x34 : 0x32));
    }
    // The offset goes out low byte first: Seek(300) sends 2C 01 00 00.
    uint8_t Seek(uint32_t offset) {
        return Command(Frame(0x39, {uint8_t(offset), uint8_t(offset >> 8), uint8_t(offset >> 16),
                                    uint8_t(offset >> 24)}));
    }

    // Byte-mode write as the host runs it; returns the final status and the chunk lengths.
    uint8_t Write(const Bytes& data, std::vector<unsigned>* chunks = nullptr) {
        // The count has 16 bits, low byte first, so data must not exceed 65535 bytes: 65536 would
        // be announced as 0.
        const auto count = static_cast<uint16_t>(data.size());
        uint8_t status = Command(Frame(0x3C, {uint8_t(count), uint8_t(count >> 8)}));
        std::size_t pos = 0;
        // Each round asks with 0x2D how many bytes the chip wants, sends that many with no frame
        // around them, and lets 0x3D finish the chunk. The status from 0x3D decides whether
        // another round follows, so the chip and not the host ends the loop.
        while (status == Status::kWriteReady) {
            const Bytes m = Send(Frame(0x2D));
            // A request past the end of the data would make the iterators below run out of range.
            // An oversize chip can ask for that, so its short write is played by hand in its own
            // test.
            if (m.size() != 1 || pos + m[0] > data.size()) {
                ADD_FAILURE() << "write chunk request " << Hex(m) << " at " << pos;
                return 0;
            }
            if (chunks != nullptr)
                chunks->push_back(m[0]);
            EXPECT_EQ(Send(Bytes(data.begin() + pos, data.begin() + pos + m[0])), Bytes{});
            pos += m[0];
            status = Command(Frame(0x3D));
        }
        // Success must mean that the chip asked for everything. Another status may end the
        // transfer early, so the count is not checked then.
        if (status == Status::kSuccess) {
            EXPECT_EQ(pos, data.size());
        }
        return status;
    }

    // Byte-mode read as the host runs it.
    Bytes Read(uint16_t count, uint8_t& status, std::vector<unsigned>* chunks = nullptr) {
        Bytes got;
        status = Command(Frame(0x3A, {uint8_t(count), uint8_t(count >> 8)}));
        // A chunk is a length byte followed by that many data bytes. 0x3B then acknowledges it,
        // and its status tells whether more is to come; status is left holding the last one.
        while (status == Status::kReadReady) {
            const Bytes chunk = Send(Frame(0x27));
            if (chunk.empty() || chunk.size() != 1u + chunk[0]) {
                ADD_FAILURE() << "read chunk " << Hex(chunk);
                break;
            }
            if (chunks != nullptr)
                chunks->push_back(chunk[0]);
            // Drops the length byte and keeps everything else. Nothing is trimmed to the count
            // asked, so filler from an oversize chip shows up in the result.
            got.insert(got.end(), chunk.begin() + 1, chunk.end());
            status = Command(Frame(0x3B));
        }
        return got;
    }

    fs::path Disk() const { return m_dir.Path(); }
    // Counts entries of every kind at the top of the disk folder, links and directories included,
    // without going into subfolders.
    std::size_t FilesOnDisk() const {
        return std::distance(fs::directory_iterator(m_dir.Path()), fs::directory_iterator());
    }
    ChipModel& Model() { return *m_chip; }
    Clock::time_point Now() const { return m_now; }

private:
    // Members are destroyed in reverse order, so the model goes first, then the disk it was given
    // a pointer to, and the folder on the real disk last. Keep this order.
    TempDir m_dir;
    std::unique_ptr<DiskFolder> m_disk;
    std::unique_ptr<ChipModel> m_chip;
    Clock::time_point m_now{};
};

// Since 7 is odd, each run of 256 bytes holds every value once. The i / 256 term shifts each run,
// so byte 0 is 0 but byte 256 is 1, and data taken from the wrong block shows. A byte depends on
// its position alone, so a shorter result is a prefix of a longer one.
Bytes AllByteValues(std::size_t size) {
    Bytes data(size);
    for (std::size_t i = 0; i < size; ++i)
        data[i] = static_cast<uint8_t>(i * 7 + i / 256);
    return data;
}

} // namespace

// One row: the frames sent to a fresh chip and everything it answers.
struct ReplyCase {
    const char* name;
    bool disk;
    Bytes in;
    Bytes out;
};

TEST(ChipModel, AnswersEveryCommand) {
    const std::string f = "F.BIN";
    // A row's replies run together in the order of its frames, and silent frames leave no gap: in
    // the last row five frames give four bytes, as the name frame has no reply. A trailing 0x22
    // shows that the status is kept after the command, as with the second 0x42 for the missing
    // file.
    const ReplyCase cases[] = {
        {"version", true, Frame(0x01), {0x43}},
        {"test value inverted", true, Frame(0x06, {0x00}) + Frame(0x06, {0x5A}), {0xFF, 0xA5}},
        {"modes without completion",
         true,
         Frame(0x15, {0x03}) + Frame(0x15, {0x06}) + Frame(0x15, {0x07}),
         {0x51, 0x51, 0x51}},
        {"modes with completion",
         true,
         Frame(0x15, {0x05}) + Frame(0x15, {0x15}),
         {0x51, 0x14, 0x51, 0x14}},
        {"unknown modes", true, Frame(0x15, {0x00}) + Frame(0x15, {0xFF}), {0x5F, 0x5F}},
        {"status at start", true, Frame(0x22), {0x14}},
        {"disk connection and readiness", true, Frame(0x30) + Frame(0x31), {0x14, 0x14}},
        {"read data with nothing held", true, Frame(0x27), {0x00}},
        {"write request outside a transfer", true, Frame(0x2D), {0x00}},
        {"file name has no reply", true, NameFrame(f), {}},
        {"create, status, close",
         true,
         NameFrame(f) + Frame(0x34) + Frame(0x22) + Frame(0x36, {1}),
         {0x14, 0x14, 0x14}},
        {"open of a missing file",
         true,
         NameFrame("NONE") + Frame(0x32) + Frame(0x22),
         {0x42, 0x42}},
        {"open with no name given", true, Frame(0x32), {0x41}},
        {"file commands with no file open",
         true,
         Frame(0x36, {1}) + Frame(0x39, {0, 0, 0, 0}) + Frame(0x3A, {1, 0}) + Frame(0x3B) +
             Frame(0x3C, {1, 0}) + Frame(0x3D) + Frame(0x22),
         {0xB4, 0xB4, 0xB4, 0xB4, 0xB4, 0xB4, 0xB4}},
        {"read and write of nothing",
         true,
         NameFrame(f) + Frame(0x34) + Frame(0x3A, {0, 0}) + Frame(0x3C, {0, 0}) + Frame(0x22),
         {0x14, 0x14, 0x14, 0x14}},
        {"no disk: connection, readiness, empty block",
         false,
         Frame(0x30) + Frame(0x31) + Frame(0x27) + Frame(0x22),
         {0x82, 0x82, 0x00, 0x82}},
        {"no disk: modes that look for one",
         false,
         Frame(0x15, {0x05}) + Frame(0x15, {0x03}),
         {0x51, 0x82, 0x51}},
        {"no disk: file commands",
         false,
         NameFrame(f) + Frame(0x34) + Frame(0x32) + Frame(0x36, {1}) + Frame(0x3A, {1, 0}),
         {0x82, 0x82, 0x82, 0x82}},
    };
    for (const ReplyCase& c : cases) {
        // A new chip for each row, so that a name, an open file or a status from one row can't
        // affect the next.
        Chip chip(c.disk);
        const Bytes out = chip.Send(c.in);
        EXPECT_EQ(out, c.out) << c.name << "\n  in:  " << Hex(c.in) << "\n  out: " << Hex(out)
                              << "\n  expected: " << Hex(c.out);
    }
}

TEST(ChipModel, IdentificationBlockAfterDiskReady) {
    Chip chip;
    EXPECT_EQ(chip.Command(Frame(0x31)), Status::kSuccess);
    const Bytes block = chip.Send(Frame(0x27));
    // One length byte, 36, and the 36 bytes it announces. The text starts 8 bytes into the block
    // proper and fills the remaining 28; those first 8 are not checked.
    ASSERT_EQ(block.size(), 37u) << Hex(block);
    EXPECT_EQ(block[0], 36);
    EXPECT_EQ(std::string(block.begin() + 9, block.end()), "XQSIM   VIRTUAL DISK    1.00");
}

TEST(ChipModel, TransfersInChunksOfEverySize) {
    for (const unsigned maxChunk : {1u, 7u, 255u}) {
        // 255 and 256 lie on either side of the point where the count needs its second byte: 256
        // is sent as 00 01.
        for (const std::size_t size : {1u, 255u, 256u, 1024u}) {
            ChipConfig config;
            config.maxChunk = maxChunk;
            Chip chip(true, config);
            const Bytes data = AllByteValues(size);
            SCOPED_TRACE("chunk " + std::to_string(maxChunk) + ", size " + std::to_string(size));

            ASSERT_EQ(chip.Open("DATA.BIN", true), Status::kSuccess);
            std::vector<unsigned> chunks;
            EXPECT_EQ(chip.Write(data, &chunks), Status::kSuccess);
            for (const unsigned c : chunks)
                EXPECT_LE(c, maxChunk);
            EXPECT_EQ(FileBytes(chip.Disk() / "DATA.BIN"), data);

            // Reading more than the file holds ends at its end.
            ASSERT_EQ(chip.Seek(0), Status::kSuccess);
            uint8_t status = 0;
            chunks.clear();
            // Asks for 10 bytes more than were written, and expects exactly the data and a success
            // status, not an error for the missing part.
            EXPECT_EQ(chip.Read(static_cast<uint16_t>(size + 10), status, &chunks), data);
            EXPECT_EQ(status, Status::kSuccess);
            for (const unsigned c : chunks)
                EXPECT_LE(c, maxChunk);
            EXPECT_EQ(chip.Command(Frame(0x36, {1})), Status::kSuccess);
        }
    }
}

TEST(ChipModel, FileBehavesAsOnADisk) {
    Chip chip;
    const auto text = [](const char* s) { return Bytes(s, s + std::strlen(s)); };
    // One leading backslash or slash is taken as the root and is not part of the name: this open,
    // the one with "/" and the one with neither all reach the same LOG.TXT.
    ASSERT_EQ(chip.Open("\\LOG.TXT", true), Status::kSuccess);
    EXPECT_EQ(chip.Write(text("ABCDEF")), Status::kSuccess);
    // From ABCDEF, writing xy at offset 2 gives ABxyEF and leaves the offset at 4. The next write
    // replaces EF and runs on past the old end, giving ABxy1234.
    EXPECT_EQ(chip.Seek(2), Status::kSuccess);
    EXPECT_EQ(chip.Write(text("xy")), Status::kSuccess);   // overwrites in place
    EXPECT_EQ(chip.Write(text("1234")), Status::kSuccess); // the offset moved on; extends
    EXPECT_EQ(FileBytes(chip.Disk() / "LOG.TXT"), text("ABxy1234"));

    // Opening again does not truncate and starts at offset 0; reads move the offset on.
    ASSERT_EQ(chip.Open("/LOG.TXT", false), Status::kSuccess);
    uint8_t status = 0;
    // The offset goes 0, 3, 6 and then 8, the end of the file, so the third read asks for 9 bytes
    // and gets the last two.
    EXPECT_EQ(chip.Read(3, status), text("ABx"));
    EXPECT_EQ(chip.Read(3, status), text("y12"));
    EXPECT_EQ(chip.Read(9, status), text("34"));
    EXPECT_EQ(status, Status::kSuccess);
    EXPECT_EQ(chip.Read(9, status), Bytes{}); // at the end: done at once
    EXPECT_EQ(status, Status::kSuccess);

    // Create empties an existing file.
    ASSERT_EQ(chip.Open("LOG.TXT", true), Status::kSuccess);
    EXPECT_EQ(fs::file_size(chip.Disk() / "LOG.TXT"), 0u);
}

TEST(ChipModel, AWriteTheDiskRefusesEndsWithDiskNotReady) {
    Chip chip;
    ASSERT_EQ(chip.Open("F", true), Status::kSuccess);
    // A file size limit makes the disk refuse everything past byte 100.
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    // Passing the limit raises SIGXFSZ, which by default kills the process. With the signal
    // ignored, the write fails with an error that the disk folder can report.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = old;
    // Lowers the soft limit alone. The hard limit stays, so the process may raise the soft one
    // again without privileges.
    limit.rlim_cur = 100;
    setrlimit(RLIMIT_FSIZE, &limit);
    const uint8_t status = chip.Write(AllByteValues(300));
    // The limit and the signal setting hold for the whole process, so both are put back before the
    // results are checked.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(status, Status::kDiskNotReady);
    EXPECT_EQ(chip.Send(Frame(0x2D)), Bytes{0}); // the transfer is over
    // The bytes that fitted below the limit stay in the file: the first 100 of the 300 sent.
    EXPECT_EQ(FileBytes(chip.Disk() / "F"), AllByteValues(100));
}

TEST(ChipModel, OversizeChunksCarryFillerBeyondWhatIsLeft) {
    ChipConfig config;
    config.oversize = true;
    Chip chip(true, config);
    ASSERT_EQ(chip.Open("F", true), Status::kSuccess);
    const Bytes data = AllByteValues(300);
    // A chunk request is a single byte, so the first one can't exceed 255, and with 255 bytes of
    // data Write() has no request beyond the data to object to.
    ASSERT_EQ(chip.Write(Bytes(data.begin(), data.begin() + 255)), Status::kSuccess);
    ASSERT_EQ(chip.Seek(0), Status::kSuccess);

    // A read of 4 is handed 4 bytes of the file and 16 of filler; the offset moves by 4 only.
    EXPECT_EQ(chip.Command(Frame(0x3A, {4, 0})), Status::kReadReady);
    EXPECT_EQ(chip.Send(Frame(0x27)),
              Bytes{20} + Bytes(data.begin(), data.begin() + 4) + Bytes(16, kOversizeFill));
    EXPECT_EQ(chip.Command(Frame(0x3B)), Status::kSuccess);
    uint8_t status = 0;
    // Read() keeps the filler, so a read of 2 yields 18 bytes.
    EXPECT_EQ(chip.Read(2, status).size(), 2u + 16u);

    // A write of 3 asks for 19; only the 3 of the count reach the file.
    ASSERT_EQ(chip.Seek(0), Status::kSuccess);
    // Sent frame by frame because Write() would report a request for 19 bytes as a failure when it
    // has 3.
    EXPECT_EQ(chip.Command(Frame(0x3C, {3, 0})), Status::kWriteReady);
    EXPECT_EQ(chip.Send(Frame(0x2D)), Bytes{19});
    EXPECT_EQ(chip.Send(Bytes(19, 0x11)), Bytes{});
    EXPECT_EQ(chip.Command(Frame(0x3D)), Status::kSuccess);
    // Bytes 3 to 254 must be the old ones: filler written by mistake would show as 0x11 there.
    EXPECT_EQ(FileBytes(chip.Disk() / "F"),
              Bytes(3, 0x11) + Bytes(data.begin() + 3, data.begin() + 255));
}

TEST(ChipModel, RefusesNamesOutsideTheRootAndCreatesNothing) {
    const std::string refused[] = {
        "",
        "/",
        "\\",
        ".",
        "..",
        "/..",
        "\\.",
        "a/b",
        "a\\b",
        "//a",
        "\\\\a",
        "/a/",
        "a\x01",
        "\x1f",
        "a\x7f",
        std::string(256, 'n'),
        std::string(2000, 'n'),
        "../escape",
        "..\\escape",
    };
    for (const std::string& name : refused) {
        for (const bool create : {true, false}) {
            // A new disk for each name and mode, so that a file left behind is counted against the
            // name that made it.
            Chip chip;
            EXPECT_EQ(chip.Open(name, create), Status::kNameRefused)
                << "name \"" << name << "\" create " << create;
            EXPECT_EQ(chip.FilesOnDisk(), 0u) << "name \"" << name << "\"";
            // A name that climbed out with ".." would land beside the disk folder, where
            // FilesOnDisk() does not look.
            EXPECT_FALSE(fs::exists(chip.Disk().parent_path() / "escape"));
        }
    }
}

TEST(ChipModel, KeepsNamesAsTheBytesReceived) {
    Chip chip;
    const std::string gbk = "\xb2\xe2\xca\xd4.TXT"; // stored as sent, not converted
    EXPECT_EQ(chip.Open("/" + gbk, true), Status::kSuccess);
    EXPECT_EQ(chip.Open("name with spaces ", true), Status::kSuccess);
    // 255 bytes is the longest name taken; the refused names above include one of 256.
    EXPECT_EQ(chip.Open(std::string(255, 'n'), true), Status::kSuccess);
    EXPECT_TRUE(fs::exists(chip.Disk() / gbk));
    EXPECT_TRUE(fs::exists(chip.Disk() / "name with spaces "));
    // Three names, three entries: none was also stored in a converted or trimmed form.
    EXPECT_EQ(chip.FilesOnDisk(), 3u);
}

TEST(ChipModel, LinksAndFoldersInTheDiskAreNotFollowed) {
    TempDir outside;
    const fs::path target = fs::path(outside.Path()) / "secret";
    // The temporary stream is closed at the end of this statement, so the text is in the file
    // before the chip runs.
    std::ofstream(target) << "keep";
    Chip chip;
    fs::create_symlink(target, chip.Disk() / "LINK");
    // Creating through a link whose target is missing would make the target, here a file outside
    // the disk. The last check of this test looks for it.
    fs::create_symlink(fs::path(outside.Path()) / "new", chip.Disk() / "DANGLING");
    fs::create_directory(chip.Disk() / "DIR");
    for (const char* name : {"LINK", "DANGLING", "DIR"}) {
        EXPECT_EQ(chip.Open(name, false), Status::kNameRefused) << name;
        EXPECT_EQ(chip.Open(name, true), Status::kNameRefused) << name;
    }
    // Create empties an existing file, so a followed LINK would have cost the target its text.
    EXPECT_EQ(FileBytes(target), (Bytes{'k', 'e', 'e', 'p'}));
    EXPECT_FALSE(fs::exists(fs::path(outside.Path()) / "new"));
}

// Garbage, unknown codes and frames cut short never stop the next good frame being answered.
struct ResyncCase {
    const char* name;
    Bytes garbage;
    bool cutShort; // the garbage ends inside a frame, which is dropped only after a quiet second
};

TEST(ChipModel, AnswersAGoodFrameAfterGarbage) {
    // The hard rows are those where a wrong byte may itself begin a frame. After 57 AB the next 57
    // stands where a code belongs; it is unknown as a code, but must be kept as the first sync
    // byte of the good frame, or that frame is lost.
    const ResyncCase cases[] = {
        {"stray bytes", {0x00, 0xFF, 0xAB, 0x01, 0x22}, false},
        {"sync byte repeated", {0x57, 0x57}, false},
        {"second sync byte missing", {0x57, 0x01, 0x57, 0x22}, false},
        {"unknown codes", Frame(0x00) + Frame(0xFF) + Frame(0x23), false},
        {"unknown code that starts the next frame", {0x57, 0xAB}, false},
        {"first sync byte alone", {0x57}, true},
        {"no code", {0x57, 0xAB}, true},
        {"parameter missing", Frame(0x06), true},
        {"offset cut short", Frame(0x39, {1, 2}), true},
        {"name without its zero", Frame(0x2F, {'A', 'B'}), true},
    };
    for (const ResyncCase& c : cases) {
        Chip chip;
        Bytes out = chip.Send(c.garbage);
        // Without the pause the good frame would complete the broken one: after 57 AB 06 its first
        // byte 0x57 would be taken as the test value and answered with 0xA8.
        if (c.cutShort)
            chip.Wait(ChipModel::kFrameTimeout + 10ms);
        // The replies to the garbage are kept in front, so the comparison also requires that the
        // garbage drew none. The good frame's 0x0F comes back inverted as 0xF0.
        out = out + chip.Send(Frame(0x06, {0x0F}));
        EXPECT_EQ(out, Bytes{0xF0}) << c.name << ": " << Hex(c.garbage) << "-> " << Hex(out);
    }
}

TEST(ChipModel, DropsAWriteChunkCutShort) {
    Chip chip;
    ASSERT_EQ(chip.Open("F", true), Status::kSuccess);
    ASSERT_EQ(chip.Command(Frame(0x3C, {8, 0})), Status::kWriteReady);
    ASSERT_EQ(chip.Send(Frame(0x2D)), Bytes{8});
    // Three of the eight bytes asked for. Were the chunk not dropped after the pause, the version
    // frame that follows would be swallowed as bytes four to six.
    chip.Send({1, 2, 3});
    chip.Wait(ChipModel::kFrameTimeout + 10ms);
    EXPECT_EQ(chip.Send(Frame(0x01)), Bytes{0x43});
    EXPECT_EQ(fs::file_size(chip.Disk() / "F"), 0u);
    // The file is still open and its offset still 0, so the new transfer needs no open or seek and
    // fills the file from its start.
    EXPECT_EQ(chip.Write(AllByteValues(8)), Status::kSuccess); // a new transfer works
    EXPECT_EQ(FileBytes(chip.Disk() / "F"), AllByteValues(8));
}

TEST(ChipModel, ExpireReportsTheFrameDroppedOnTime) {
    Chip chip;
    std::vector<ChipModel::Event> events;
    chip.Model().SetListener(
        [&](ChipModel::Event e, const Bytes&, const char*) { events.push_back(e); });
    // The stray 0x01 accounts for the Skipped event, and the frame that lacks its parameter for
    // the Abandoned one. The deadline counts from the last byte received.
    chip.Send({0x01, 0x57, 0xAB, 0x06});
    EXPECT_EQ(chip.Model().Deadline(), chip.Now() + ChipModel::kFrameTimeout);
    chip.Model().Expire(chip.Now() + ChipModel::kFrameTimeout - 1ms);
    // Leaves open when the skipped byte is reported; what matters is that the frame isn't given up
    // 1 ms early. The next call shows that the deadline itself already counts as late.
    EXPECT_TRUE(events.empty() || events.back() != ChipModel::Event::Abandoned);
    chip.Model().Expire(chip.Now() + ChipModel::kFrameTimeout);
    EXPECT_EQ(events, (std::vector<ChipModel::Event>{ChipModel::Event::Skipped,
                                                     ChipModel::Event::Abandoned}));
    // With no frame begun there is nothing to wait for, which the model gives as the latest
    // possible time.
    EXPECT_EQ(chip.Model().Deadline(), Clock::time_point::max());
}

// A session of frames, with a pause just under the frame time-out before each byte in turn,
// gets the same replies as when sent without pauses.
TEST(ChipModel, FramesSplitAtAnyByteAreUnderstood) {
    const Bytes session = Frame(0x01) + Frame(0x06, {0x33}) + NameFrame("S.TXT") + Frame(0x34) +
                          Frame(0x3C, {3, 0}) + Frame(0x22) + Frame(0x2D) + Bytes{7, 8, 9} +
                          Frame(0x3D) + Frame(0x39, {1, 0, 0, 0}) + Frame(0x3A, {5, 0}) +
                          Frame(0x27) + Frame(0x3B) + Frame(0x22);
    Bytes whole;
    {
        Chip chip;
        whole = chip.Send(session);
        // The name, the three data bytes and nothing else stay unanswered. The read asks for 5
        // from offset 1 of a 3-byte file, so its chunk is 02 08 09.
        ASSERT_EQ(whole, (Bytes{0x43, 0xCC, 0x14, 0x1E, 0x1E, 0x03, 0x14, 0x14, 0x1D, 0x02, 8, 9,
                                0x14, 0x14}))
            << Hex(whole);
    }
    // Starts at 1 and stops before the end, as a pause outside the session would split nothing.
    // Some splits fall inside the write data, which is under the same time-out as a frame.
    for (std::size_t split = 1; split < session.size(); ++split) {
        Chip chip;
        Bytes out = chip.Send(Bytes(session.begin(), session.begin() + split));
        // The next byte follows 1 ms after this wait, so the real gap is 49 ms short of the
        // time-out.
        chip.Wait(ChipModel::kFrameTimeout - 50ms);
        out = out + chip.Send(Bytes(session.begin() + split, session.end()));
        EXPECT_EQ(out, whole) << "split before byte " << split;
    }
}

TEST(ChipModel, SurvivesRandomBytes) {
    // Fixed seeds give the same noise on every run, so a failure can be repeated from the seed
    // printed.
    for (const unsigned seed : {1u, 2u, 3u}) {
        Chip chip;
        std::mt19937 random(seed);
        Bytes noise(20000);
        // A quarter of the bytes are 0x57, a third of the rest, another quarter, are 0xAB, and the
        // remaining half take any value. The pair 57 AB thus starts at about one place in sixteen.
        for (auto& b : noise) // many sync bytes, so that frames of every kind begin
            b = random() % 4 == 0 ? 0x57 : random() % 3 == 0 ? 0xAB : uint8_t(random());
        // The replies to the noise are ignored, since what they should be isn't known; the chip
        // has to get through it and then answer a good frame.
        chip.Send(noise);
        chip.Wait(ChipModel::kFrameTimeout + 10ms);
        // A write transfer left waiting for data takes a whole frame time to give up too.
        EXPECT_EQ(chip.Send(Frame(0x06, {0x01})), Bytes{0xFE}) << "seed " << seed;
    }
}
