// SPDX-License-Identifier: MIT
// The XQ520's line protocol as both ends see it: the sync bytes that open every frame, the
// command codes, and the two status values that drive the byte-mode transfers. Shared by the
// command layer and the simulator, so the two cannot drift apart.
#pragma once

#include <cstdint>

namespace ChipLink {

// Command codes (third byte of the frame).
enum Command : uint8_t {
    kGetVersion = 0x01,
    kTestCommand = 0x06,
    kSetMode = 0x15,
    kGetIntStatus = 0x22,
    kReadData = 0x27,
    kRequestWriteData = 0x2D,
    kSetFileName = 0x2F,
    kCheckDiskConnection = 0x30,
    kCheckDiskReady = 0x31,
    kFileOpen = 0x32,
    kFileCreate = 0x34,
    kFileClose = 0x36,
    kSetOffset = 0x39,
    kByteRead = 0x3A,
    kByteReadNext = 0x3B,
    kByteWrite = 0x3C,
    kByteWriteNext = 0x3D,
};

constexpr uint8_t kSync1 = 0x57;
constexpr uint8_t kSync2 = 0xAB;
constexpr uint8_t kStatusReadReady = 0x1D;  // the chip holds a chunk of read data
constexpr uint8_t kStatusWriteReady = 0x1E; // the chip wants a chunk of write data

// The command's own name ("GetVersion"), for traces; nullptr for a code that is no command.
inline const char* CommandName(uint8_t code) {
    switch (code) {
    case kGetVersion:
        return "GetVersion";
    case kTestCommand:
        return "TestCommand";
    case kSetMode:
        return "SetMode";
    case kGetIntStatus:
        return "GetIntStatus";
    case kReadData:
        return "ReadData";
    case kRequestWriteData:
        return "RequestWriteData";
    case kSetFileName:
        return "SetFileName";
    case kCheckDiskConnection:
        return "CheckDiskConnection";
    case kCheckDiskReady:
        return "CheckDiskReady";
    case kFileOpen:
        return "FileOpen";
    case kFileCreate:
        return "FileCreate";
    case kFileClose:
        return "FileClose";
    case kSetOffset:
        return "SetOffset";
    case kByteRead:
        return "ByteRead";
    case kByteReadNext:
        return "ByteReadNext";
    case kByteWrite:
        return "ByteWrite";
    case kByteWriteNext:
        return "ByteWriteNext";
    default:
        return nullptr;
    }
}

} // namespace ChipLink
