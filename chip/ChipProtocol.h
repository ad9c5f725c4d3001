// SPDX-License-Identifier: MIT
// The XQ520's line protocol as both ends see it: the sync bytes that open every frame, the
// command codes and the chip's status values. Shared by the command layer, the simulator, the
// dialog and xq520ctl, so that none of them can drift apart.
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

// Interrupt status values (GetIntStatus). A command's completion byte is its new status.
namespace Status {
constexpr uint8_t kSuccess = 0x14;
constexpr uint8_t kReadReady = 0x1D;    // the chip holds a chunk of read data for ReadData
constexpr uint8_t kWriteReady = 0x1E;   // the chip wants a chunk of write data
constexpr uint8_t kNameRefused = 0x41;  // not a one-level name, or not a regular file
constexpr uint8_t kFileNotFound = 0x42; // FileOpen of a name that does not exist
constexpr uint8_t kDiskNotReady = 0x82; // no disk, or the disk not ready
constexpr uint8_t kNoFileOpen = 0xB4;   // a file command with no file open

// What a status means, for people ("file not found"); nullptr for a value without a meaning.
inline const char* Meaning(uint8_t status) {
    switch (status) {
    case kSuccess:
        return "success";
    case kReadReady:
        return "read data ready";
    case kWriteReady:
        return "write data wanted";
    case kNameRefused:
        return "name refused";
    case kFileNotFound:
        return "file not found";
    case kDiskNotReady:
        return "disk not ready or absent";
    case kNoFileOpen:
        return "no file open";
    default:
        return nullptr;
    }
}
} // namespace Status

// SetMode's reply: the mode is one the chip knows, or not.
constexpr uint8_t kModeAccepted = 0x51;
constexpr uint8_t kModeRejected = 0x5F;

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
