// SPDX-License-Identifier: MIT
// The XQ520's line protocol as both ends see it: the sync bytes that open every frame, the
// command codes and the chip's status values, named for C++ over the core's values. Shared by the
// command layer, the simulator, the dialog and xq520ctl, so that none of them can drift apart.
#pragma once

#include "xq520_core.h"

#include <cstdint>

namespace ChipLink {

// Command codes (third byte of the frame); the values are the core's.
enum Command : uint8_t {
    kGetVersion = XQ520_CMD_GET_VERSION,
    kTestCommand = XQ520_CMD_TEST_COMMAND,
    kSetMode = XQ520_CMD_SET_MODE,
    kGetIntStatus = XQ520_CMD_GET_INT_STATUS,
    kReadData = XQ520_CMD_READ_DATA,
    kRequestWriteData = XQ520_CMD_REQUEST_WRITE_DATA,
    kSetFileName = XQ520_CMD_SET_FILE_NAME,
    kCheckDiskConnection = XQ520_CMD_CHECK_DISK_CONNECTION,
    kCheckDiskReady = XQ520_CMD_CHECK_DISK_READY,
    kFileOpen = XQ520_CMD_FILE_OPEN,
    kFileCreate = XQ520_CMD_FILE_CREATE,
    kFileClose = XQ520_CMD_FILE_CLOSE,
    kSetOffset = XQ520_CMD_SET_OFFSET,
    kByteRead = XQ520_CMD_BYTE_READ,
    kByteReadNext = XQ520_CMD_BYTE_READ_NEXT,
    kByteWrite = XQ520_CMD_BYTE_WRITE,
    kByteWriteNext = XQ520_CMD_BYTE_WRITE_NEXT,
};

constexpr uint8_t kSync1 = XQ520_SYNC1;
constexpr uint8_t kSync2 = XQ520_SYNC2;

// Interrupt status values (GetIntStatus). A command's completion byte is its new status.
namespace Status {
constexpr uint8_t kSuccess = XQ520_STATUS_SUCCESS;
constexpr uint8_t kReadReady = XQ520_STATUS_READ_READY;
constexpr uint8_t kWriteReady = XQ520_STATUS_WRITE_READY;
constexpr uint8_t kNameRefused = XQ520_STATUS_NAME_REFUSED;
constexpr uint8_t kFileNotFound = XQ520_STATUS_FILE_NOT_FOUND;
constexpr uint8_t kDiskNotReady = XQ520_STATUS_DISK_NOT_READY;
constexpr uint8_t kNoFileOpen = XQ520_STATUS_NO_FILE_OPEN;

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
constexpr uint8_t kModeAccepted = XQ520_MODE_ACCEPTED;
constexpr uint8_t kModeRejected = XQ520_MODE_REJECTED;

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
