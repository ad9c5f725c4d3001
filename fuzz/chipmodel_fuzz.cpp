// SPDX-License-Identifier: MIT
// Fuzz target: the simulator's chip model fed arbitrary bytes, with pauses, on a disk folder.
//
// Checks beyond the sanitizers: one byte completes at most one reply, a ReadData reply announces
// its own length, and nothing but regular files ever appears, all of them inside the folder.
#include "ChipModel.h"
#include "DiskFolder.h"
#include "LineSpeed.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace xq520sim;

namespace {

void Check(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "chipmodel_fuzz: %s\n", what);
        std::abort();
    }
}

void RemoveFolders();

// outer/disk is the disk; outer must never hold anything else.
struct Folders {
    std::string outer;
    std::string disk;
    DiskFolder* folder = nullptr;

    Folders() {
        char pattern[] = "/tmp/xq520fuzz.XXXXXX";
        Check(mkdtemp(pattern) != nullptr, "mkdtemp");
        outer = pattern;
        disk = outer + "/disk";
        Check(mkdir(disk.c_str(), 0700) == 0, "mkdir");
        folder = new DiskFolder(disk);
        std::atexit(RemoveFolders);
    }
};

// Never destroyed, so that it is still there when RemoveFolders runs at exit.
Folders& Shared() {
    static Folders* folders = new Folders;
    return *folders;
}

// libFuzzer ends a bounded run with exit(), so the folders go with it.
void RemoveFolders() {
    std::error_code ignored;
    std::filesystem::remove_all(Shared().outer, ignored);
}

// Calls each(name, st) for every entry of path but "." and "..", links not followed.
template <class Each> void ForEntries(const std::string& path, Each each) {
    DIR* dir = opendir(path.c_str());
    Check(dir != nullptr, "opendir");
    while (dirent* e = readdir(dir)) {
        if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0)
            continue;
        struct stat st {};
        Check(fstatat(dirfd(dir), e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0, "fstatat");
        each(std::string(e->d_name), st);
    }
    closedir(dir);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    Folders& f = Shared();
    FuzzedDataProvider in(data, size);
    const uint8_t flags = in.ConsumeIntegral<uint8_t>();
    ChipConfig config;
    config.maxChunk = in.ConsumeIntegralInRange(1u, 255u);
    config.oversize = flags & 2;
    const bool pauses = flags & 4; // A5 n: no byte for n x 10 ms
    const std::vector<uint8_t> bytes = in.ConsumeRemainingBytes<uint8_t>();

    {
        ChipModel chip(config, flags & 1 ? nullptr : f.folder);
        const char* last = "";
        chip.SetListener(
            [&last](ChipModel::Event event, const std::vector<uint8_t>&, const char* name) {
                if (event == ChipModel::Event::Frame)
                    last = name;
            });
        Clock::time_point now = Clock::time_point{} + std::chrono::hours(1);
        std::vector<uint8_t> reply;
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            if (pauses && bytes[i] == 0xA5 && i + 1 < bytes.size()) {
                now += std::chrono::milliseconds(10 * bytes[++i]);
                chip.Expire(now);
                continue;
            }
            now += LineSpeed::kByteTime;
            last = "";
            chip.Receive(bytes[i], now, reply);
            Check(reply.size() <= 256, "a reply longer than a length byte and 255 bytes");
            if (std::strcmp(last, "ReadData") == 0)
                Check(!reply.empty() && reply[0] + 1u == reply.size(), "ReadData length");
            reply.clear();
        }
    }

    ForEntries(f.outer, [&](const std::string& name, const struct stat&) {
        Check(name == "disk", "something left the disk folder");
    });
    // Every input starts on an empty disk.
    std::vector<std::string> files;
    ForEntries(f.disk, [&](const std::string& name, const struct stat& st) {
        Check(S_ISREG(st.st_mode), "a disk entry that is not a regular file");
        files.push_back(f.disk + "/" + name);
    });
    for (const std::string& path : files)
        unlink(path.c_str());
    return 0;
}
