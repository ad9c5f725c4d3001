// SPDX-License-Identifier: MIT
// The commands that move file data: write, read, and the whole-file put and get.
#include "ChipLink.h"
#include "HexDump.h"
#include "Platform.h"
#include "Progress.h"
#include "Session.h"
#include "Text.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

namespace fs = std::filesystem;

namespace Ctl {

namespace {

// The most one WriteFileBytes or ReadFileBytes moves: a piece takes about 4.3 s at 9600 baud,
// so Ctrl+C is answered soon, while the frames around it cost a fraction of a percent.
constexpr std::size_t kPiece = 4096;
using ChipLink::Status::kSuccess;

using File = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

// The returned lambda holds the bare FILE pointer without owning it, so the caller's File must
// outlive every use of the source. The path is copied in.
Session::Source FileSource(std::FILE* file, const std::string& path) {
    return [file, path](uint8_t* buffer, std::size_t size, std::string& error) -> long {
        const std::size_t n = std::fread(buffer, 1, size, file);
        // Zero bytes can mean the end or a failure, and only ferror tells them apart. A read that
        // fails after some bytes still hands those over, and the next call, which gets none,
        // reports the error.
        if (n == 0 && std::ferror(file)) {
            error = "cannot read " + path + ": " + ErrnoText(errno);
            return -1;
        }
        return static_cast<long>(n);
    };
}

// How a read-back that stopped begins its message: a check that ran and found the chip failing,
// or one the line never let run.
std::string VerifyFailure(const Outcome& o) {
    // Expects an Outcome that has already failed, since the choice rests on its error field.
    // Callers put the result in front of the message that is there, so the cause stays readable
    // after it.
    return o.error == "status" ? "put: the copy is complete, but its check failed: "
                               : "put: the copy is complete, but the check could not run: ";
}

// Only a count of 1 stays singular: 0 gives "0 bytes", 1 gives "1 byte".
std::string Plural(uint64_t count, const char* what) {
    return std::to_string(count) + " " + what + (count == 1 ? "" : "s");
}

} // namespace

// Sends what source yields until it returns 0, so a source that is empty from the start succeeds
// without any exchange. total only feeds the progress bar and limits nothing.
bool Session::WritePieces(const Source& source, uint64_t total, const std::string& label,
                          Outcome& o, uint64_t& acked, bool& interrupted) {
    Progress progress(stderr, !label.empty() && ShowProgress(), label, total);
    const ChipLink::TransferObserver observer([&](uint32_t n) {
        // acked grows here and not after WriteFileBytes returns, so a piece that breaks off
        // half-way still counts the part the chip took. The callers' messages rely on that.
        acked += n;
        progress.Add(n);
        // pieceLeft is unsigned, and the min keeps it from wrapping below zero: with 4096 left, n
        // = 1000 leaves 3096, and n = 5000 would leave 0.
        m_stop.pieceLeft -= std::min<uint64_t>(n, m_stop.pieceLeft);
        m_stop.acked = acked;
        UpdateStopTexts();
    });
    std::vector<uint8_t> piece(kPiece);
    bool ok = true;
    for (;;) {
        // Looked at between pieces only, so a piece on the line is finished first. The outcome is
        // not touched here: each caller sees interrupted and words its own message.
        if (Platform::Interrupted()) {
            interrupted = true;
            ok = false;
            break;
        }
        std::string error;
        const long n = source(piece.data(), piece.size(), error);
        if (n < 0) {
            o.Fail(kExitUsage, "usage", error);
            ok = false;
            break;
        }
        if (n == 0)
            break;
        // Set before the exchange starts, so that the texts for Ctrl+C describe this piece while
        // it is on the line. It goes back to 0 afterwards whether the piece succeeded or not.
        m_stop.pieceLeft = static_cast<uint64_t>(n);
        UpdateStopTexts();
        uint8_t status = 0;
        m_port.BeginOperation("WriteFileBytes");
        const bool written = Guarded(o, [&](CSerialPort& p) {
            return ChipLink::WriteFileBytes(p, piece.data(), static_cast<uint32_t>(n), status);
        });
        m_stop.pieceLeft = 0;
        UpdateStopTexts();
        // The order matters: status means something only once the exchange ran to its end, and
        // when it did not, Guarded has already filled the outcome.
        if (!written || !Expect(o, status, kSuccess)) {
            ok = false;
            break;
        }
    }
    return ok;
}

bool Session::ReadPieces(uint64_t limit, const Sink& sink, const std::string& label, uint64_t total,
                         Outcome& o, uint64_t& got, bool& interrupted) {
    Progress progress(stderr, !label.empty() && ShowProgress(), label, total);
    const ChipLink::TransferObserver observer([&](uint32_t n) {
        progress.Add(n);
        m_stop.pieceLeft -= std::min<uint64_t>(n, m_stop.pieceLeft);
        UpdateStopTexts();
    });
    std::vector<uint8_t> piece(kPiece);
    bool ok = true;
    while (got < limit) {
        if (Platform::Interrupted()) {
            interrupted = true;
            ok = false;
            break;
        }
        // The last piece is cut to what is left of the limit: 10000 bytes are asked for as 4096,
        // 4096 and 1808. count goes in as the number asked for and comes back as the number given.
        const auto ask = static_cast<uint32_t>(std::min<uint64_t>(kPiece, limit - got));
        uint32_t count = ask;
        uint8_t status = 0;
        m_stop.pieceLeft = ask;
        UpdateStopTexts();
        m_port.BeginOperation("ReadFileBytes");
        const bool read = Guarded(o, [&](CSerialPort& p) {
            return ChipLink::ReadFileBytes(p, piece.data(), count, status);
        });
        m_stop.pieceLeft = 0;
        UpdateStopTexts();
        if (!read || !Expect(o, status, kSuccess)) {
            ok = false;
            break;
        }
        std::string error;
        // A file that ends exactly on a piece boundary answers the next request with 0 bytes. That
        // is a normal end, and the sink is not called for it.
        if (count > 0 && !sink(piece.data(), count, error)) {
            o.Fail(kExitUsage, "usage", error);
            ok = false;
            break;
        }
        // Counted only after the sink took the bytes, so a piece the local file refused is not
        // part of got.
        got += count;
        if (count < ask)
            break; // the end of the file
    }
    return ok;
}

// Neither opens a chip file nor sets an offset, so a failure here has nothing to close and needs
// no EndFailedTransfer, unlike in Put.
void Session::Write(const Request& r, Outcome& o) {
    File file(nullptr, std::fclose);
    Source source;
    uint64_t total = r.data.size();
    if (!r.local.empty()) {
        if (fs::is_directory(r.local)) {
            o.Fail(kExitUsage, "usage", "write: " + r.local + " is a folder");
            return;
        }
        file.reset(std::fopen(r.local.c_str(), "rb"));
        if (!file) {
            o.Fail(kExitUsage, "usage", "write: cannot read " + r.local + ": " + ErrnoText(errno));
            return;
        }
        // Something that is not a regular file, such as a pipe, has no size to ask for and gets 0.
        // FileSource still reads it to its end.
        std::error_code ec;
        total = fs::is_regular_file(r.local, ec) ? fs::file_size(r.local, ec) : 0;
        source = FileSource(file.get(), r.local);
    } else {
        // The lambda keeps its own copy of at and moves it on with each call. Once at reaches the
        // size of r.data, n is 0, which WritePieces takes as the end.
        std::size_t at = 0;
        source = [&r, at](uint8_t* buffer, std::size_t size, std::string&) mutable -> long {
            const std::size_t n = std::min(size, r.data.size() - at);
            std::memcpy(buffer, r.data.data() + at, n);
            at += n;
            return static_cast<long>(n);
        };
    }
    uint64_t acked = 0;
    bool interrupted = false;
    const bool ok = WritePieces(source, total, "", o, acked, interrupted);
    // Added before the result is looked at, so that the JSON of a failed or interrupted write also
    // says how far it got.
    o.Add("bytes", JsonNumber(acked));
    if (interrupted) {
        o.Fail(kExitInterrupted, "interrupted",
               "write: interrupted; the chip acknowledged " + Plural(acked, "byte"));
        return;
    }
    if (!ok) {
        o.message += "; the chip acknowledged " + Plural(acked, "byte");
        return;
    }
    o.line = "write " + std::to_string(acked) + " " + Hex(kSuccess);
    o.Add("status", JsonNumber(kSuccess));
}

// With a local name the data goes to a temporary file that takes that name only after everything
// succeeded; without one it is gathered in memory for the dump. Fewer bytes than requested is
// still a success, which is why both numbers are reported.
void Session::Read(const Request& r, Outcome& o) {
    std::vector<uint8_t> data;
    File out(nullptr, std::fclose);
    std::string temp;
    if (!r.local.empty()) {
        std::string error;
        out.reset(Platform::CreateFileBeside(r.local, temp, error));
        if (!out) {
            o.Fail(kExitUsage, "usage", "read: cannot write " + r.local + ": " + error);
            return;
        }
        TempFile(temp);
    }
    const Sink sink = [&](const uint8_t* bytes, std::size_t n, std::string& error) {
        if (!out) {
            data.insert(data.end(), bytes, bytes + n);
            return true;
        }
        if (std::fwrite(bytes, 1, n, out.get()) == n)
            return true;
        error = "read: cannot write " + temp + ": " + ErrnoText(errno);
        return false;
    };
    uint64_t got = 0;
    bool interrupted = false;
    bool ok = ReadPieces(r.number, sink, "", r.number, o, got, interrupted);
    if (out) {
        std::string error;
        // Buffered data may reach the disk only at fclose, so its result counts as much as that of
        // fwrite. release() gives up ownership first, or the deleter would close the file a second
        // time.
        const bool closed = std::fclose(out.release()) == 0;
        if (ok && !closed)
            o.Fail(kExitUsage, "usage", "read: cannot write " + r.local + ": " + ErrnoText(errno));
        ok = ok && closed;
        // Moved only when reading and closing both succeeded. The fixed true stands where Get
        // passes r.force.
        if (ok && !Platform::MoveIntoPlace(temp, r.local, true, error)) {
            o.Fail(kExitUsage, "usage", "read: cannot write " + error);
            ok = false;
        }
        if (!ok)
            std::remove(temp.c_str());
        TempFile("");
    }
    if (interrupted) {
        o.Fail(kExitInterrupted, "interrupted",
               "read: interrupted after " + Plural(got, "byte") +
                   (r.local.empty() ? std::string() : "; " + r.local + " not written"));
        return;
    }
    if (!ok)
        return;
    o.line = "read " + std::to_string(got) + " " + Hex(kSuccess);
    o.Add("requested", JsonNumber(r.number));
    o.Add("bytes", JsonNumber(got));
    o.Add("status", JsonNumber(kSuccess));
    // out is null by now in either case, because release() emptied it above, so r.local is what
    // decides between dump and file.
    if (out == nullptr && r.local.empty()) {
        std::wstring dump;
        FormatHexDump(data.data(), static_cast<uint32_t>(data.size()), dump);
        o.dump = WideToLocal(dump);
        std::string hex;
        static const char digits[] = "0123456789abcdef";
        for (uint8_t b : data) {
            // High digit first, two digits for each byte: 0x0F becomes "0f".
            hex += digits[b >> 4];
            hex += digits[b & 0xF];
        }
        o.Add("data", JsonString(hex));
    } else {
        o.Add("out", JsonString(LocalToUtf8(r.local)));
    }
}

// Local checks come first, so a bad path costs no exchange. Then the order on the chip is create,
// offset 0, pieces, close and, if asked for, Verify, which opens the file again and so needs it
// closed.
void Session::Put(const Request& r, Outcome& o) {
    std::error_code ec;
    if (fs::is_directory(r.local, ec)) {
        o.Fail(kExitUsage, "usage", "put: " + r.local + " is a folder");
        return;
    }
    File file(std::fopen(r.local.c_str(), "rb"), std::fclose);
    if (!file) {
        o.Fail(kExitUsage, "usage", "put: cannot read " + r.local + ": " + ErrnoText(errno));
        return;
    }
    const uint64_t total = fs::is_regular_file(r.local, ec) ? fs::file_size(r.local, ec) : 0;
    o.Add("local", JsonString(LocalToUtf8(r.local)));
    o.Add("name", JsonString(r.nameUtf8));

    uint8_t status = 0;
    m_port.BeginOperation("CreateChipFile");
    if (!Guarded(o,
                 [&](CSerialPort& p) { return ChipLink::CreateChipFile(p, r.chipName, status); }) ||
        !Expect(o, status, kSuccess))
        return;
    // From here until ChipFileClosed the chip holds an open file, so each way out has to go
    // through EndFailedTransfer or LeftOpen.
    m_stop.acknowledged = true;
    ChipFileOpened(r.shownName);
    m_port.BeginOperation("SetFileOffset");
    if (!Guarded(o, [&](CSerialPort& p) { return ChipLink::SetFileOffset(p, 0, status); }) ||
        !Expect(o, status, kSuccess)) {
        EndFailedTransfer(o, r.shownName, false);
        return;
    }
    uint64_t acked = 0;
    bool interrupted = false;
    const bool ok = WritePieces(FileSource(file.get(), r.local), total, "put " + r.shownName, o,
                                acked, interrupted);
    o.Add("bytes", JsonNumber(acked));
    if (!ok) {
        const std::string held = "; the chip acknowledged " + Plural(acked, "byte") +
                                 (acked > 0 ? " (they are in " + r.shownName + ")" : "");
        if (interrupted)
            o.Fail(kExitInterrupted, "interrupted", "put: interrupted" + held);
        else
            o.message += held;
        EndFailedTransfer(o, r.shownName, interrupted);
        return;
    }
    m_port.BeginOperation("CloseChipFile");
    const bool closed =
        Guarded(o, [&](CSerialPort& p) { return ChipLink::CloseChipFile(p, status); });
    if (!closed) {
        LeftOpen(o, r.shownName);
        return;
    }
    // Comes before the status is judged: an exchange that ran to its end is taken as the end of
    // the open file, even if the status then fails the command.
    ChipFileClosed();
    if (!Expect(o, status, kSuccess))
        return;
    o.Add("status", JsonNumber(status));
    o.line =
        "put " + r.local + " " + r.shownName + " " + std::to_string(acked) + " " + Hex(kSuccess);
    if (r.verify) {
        // Compares against acked, the bytes really sent, and not against total, which is 0 for a
        // source without a size.
        if (!Verify(r, acked, o))
            return;
        o.line += " verified";
        o.Add("verified", "true");
    }
}

// Reads the chip's file back and compares it with the local file, which it must equal exactly.
bool Session::Verify(const Request& r, uint64_t size, Outcome& o) {
    File file(std::fopen(r.local.c_str(), "rb"), std::fclose);
    if (!file) {
        o.Fail(kExitUsage, "usage", "put: cannot read " + r.local + " again: " + ErrnoText(errno));
        return false;
    }
    uint8_t status = 0;
    m_port.BeginOperation("OpenChipFile");
    if (!Guarded(o,
                 [&](CSerialPort& p) { return ChipLink::OpenChipFile(p, r.chipName, status); }) ||
        !Expect(o, status, kSuccess)) {
        o.message = VerifyFailure(o) + o.message;
        return false;
    }
    ChipFileOpened(r.shownName);
    // Counts equal bytes up to the first difference and then stands still, so it ends as the
    // zero-based offset for the message. If the second piece differs at its index 10, at is 4096 +
    // 10 = 4106.
    uint64_t at = 0;
    bool differs = false;
    std::vector<uint8_t> local(kPiece);
    const Sink compare = [&](const uint8_t* bytes, std::size_t n, std::string&) {
        const std::size_t have = std::fread(local.data(), 1, n, file.get());
        // Only the bytes both sides have are compared. A local file that ends early makes same
        // smaller than n, and so counts as a difference too.
        const std::size_t same = static_cast<std::size_t>(
            std::mismatch(bytes, bytes + std::min(n, have), local.data()).first - bytes);
        if (!differs && (same < n)) {
            differs = true;
            at += same;
        } else if (!differs) {
            at += n;
        }
        // True even after a difference, so that the read-back runs on to its end and the chip's
        // file is closed in the usual way below.
        return true;
    };
    uint64_t got = 0;
    bool interrupted = false;
    // One byte more than was sent is asked for, to notice a chip file that is too long. With size
    // 100, an equal copy gives 100 of 101 and ends; a 101st byte finds no local partner and
    // differs at byte 100.
    const bool ok =
        ReadPieces(size + 1, compare, "verify " + r.shownName, size, o, got, interrupted);
    if (!ok) {
        if (interrupted)
            o.Fail(kExitInterrupted, "interrupted", "put: interrupted while verifying");
        else
            o.message = VerifyFailure(o) + o.message;
        EndFailedTransfer(o, r.shownName, interrupted);
        return false;
    }
    m_port.BeginOperation("CloseChipFile");
    const bool closed =
        Guarded(o, [&](CSerialPort& p) { return ChipLink::CloseChipFile(p, status); });
    if (!closed) {
        o.message = VerifyFailure(o) + o.message;
        LeftOpen(o, r.shownName);
        return false;
    }
    ChipFileClosed();
    if (!Expect(o, status, kSuccess))
        return false;
    // Without a difference, a wrong count means the chip's copy stopped early: 60 matching bytes
    // where 100 were sent.
    if (differs || got != size) {
        o.Add("verified", "false");
        o.Fail(kExitStatus, "status",
               differs ? "put --verify: the chip's copy differs from " + r.local + " at byte " +
                             std::to_string(at)
                       : "put --verify: the chip's copy holds " + Plural(got, "byte") + ", " +
                             r.local + " " + std::to_string(size));
        return false;
    }
    return true;
}

void Session::Get(const Request& r, Outcome& o) {
    std::error_code ec;
    std::string local = r.local;
    // The first character of shownName is dropped before the join, as a path that began with a
    // slash would replace the folder instead of extending it.
    if (fs::is_directory(local, ec))
        local = (fs::path(local) / r.shownName.substr(1)).string();
    o.Add("name", JsonString(r.nameUtf8));
    o.Add("local", JsonString(LocalToUtf8(local)));
    // symlink_status does not follow links, so a link whose target is gone also counts as existing
    // and is not replaced without --force.
    if (!r.force && fs::symlink_status(local, ec).type() != fs::file_type::not_found) {
        o.Fail(kExitUsage, "usage",
               "get: " + local + " exists; --force replaces it, or name another file");
        return;
    }
    std::string temp, error;
    File out(Platform::CreateFileBeside(local, temp, error), std::fclose);
    if (!out) {
        o.Fail(kExitUsage, "usage", "get: cannot write " + local + ": " + error);
        return;
    }
    TempFile(temp);
    // Until the copy is complete it lives under the temporary name only.
    const auto discard = [&] {
        // Closes before removing. After a failed fclose or move, out is already empty and reset()
        // does nothing, so discard fits each of the failures below.
        out.reset();
        std::remove(temp.c_str());
        TempFile("");
    };
    uint8_t status = 0;
    m_port.BeginOperation("OpenChipFile");
    if (!Guarded(o,
                 [&](CSerialPort& p) { return ChipLink::OpenChipFile(p, r.chipName, status); }) ||
        !Expect(o, status, kSuccess)) {
        discard();
        return;
    }
    ChipFileOpened(r.shownName);
    const Sink sink = [&](const uint8_t* bytes, std::size_t n, std::string& why) {
        if (std::fwrite(bytes, 1, n, out.get()) == n)
            return true;
        why = "get: cannot write " + temp + ": " + ErrnoText(errno);
        return false;
    };
    uint64_t got = 0;
    bool interrupted = false;
    // The size is not known beforehand: the limit is out of reach, so a piece shorter than asked
    // ends the loop, and the bar gets a total of 0.
    bool ok = ReadPieces(UINT64_MAX, sink, "get " + r.shownName, 0, o, got, interrupted);
    if (ok && std::fclose(out.release()) != 0) {
        o.Fail(kExitUsage, "usage", "get: cannot write " + temp + ": " + ErrnoText(errno));
        ok = false;
    }
    // r.force is passed on because a file of that name may have appeared since the check at the
    // start.
    if (ok && !Platform::MoveIntoPlace(temp, local, r.force, error)) {
        o.Fail(kExitUsage, "usage", "get: cannot write " + error);
        ok = false;
    }
    if (ok)
        TempFile(""); // in place: an end at once now leaves the complete copy
    if (!ok) {
        // The local side is cleaned up before EndFailedTransfer, which may still have to talk to
        // the chip.
        discard();
        const std::string notWritten = "; " + local + " not written";
        if (interrupted)
            o.Fail(kExitInterrupted, "interrupted",
                   "get: interrupted after " + Plural(got, "byte") + notWritten);
        else
            o.message += notWritten;
        EndFailedTransfer(o, r.shownName, interrupted);
        return;
    }
    o.Add("bytes", JsonNumber(got));
    m_port.BeginOperation("CloseChipFile");
    const bool closed =
        Guarded(o, [&](CSerialPort& p) { return ChipLink::CloseChipFile(p, status); });
    if (!closed) {
        // The copy was moved into place before this exchange, so a failing close fails the command
        // but not the file, and the message says so.
        o.message += " (" + local + " is complete)";
        LeftOpen(o, r.shownName);
        return;
    }
    ChipFileClosed();
    if (!Expect(o, status, kSuccess)) {
        o.message += " (" + local + " is complete)";
        return;
    }
    o.Add("status", JsonNumber(status));
    o.line = "get " + r.shownName + " " + local + " " + std::to_string(got) + " " + Hex(kSuccess);
}

} // namespace Ctl
