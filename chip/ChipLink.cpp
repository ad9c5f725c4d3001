// SPDX-License-Identifier: MIT
// The single-step chip operations over the core, and the disk identification text.
#include "ChipLink.h"

#include "CoreLink.h"
#include "TextConvert.h"

#include <algorithm>
#include <array>
#include <string>

namespace ChipLink {

namespace {

// Positions of the text fields in the disk identification block.
struct Field {
    std::size_t begin;
    // The most the field can hold; FieldText may return less.
    std::size_t size;
};
constexpr Field kVendor{XQ520_INFO_VENDOR_AT, XQ520_INFO_VENDOR_SIZE};
constexpr Field kProduct{XQ520_INFO_PRODUCT_AT, XQ520_INFO_PRODUCT_SIZE};
constexpr Field kRevision{XQ520_INFO_REVISION_AT, XQ520_INFO_REVISION_SIZE};

// A field ends at its last byte, at its first zero byte, or where the block ends: a block shorter
// than 36 bytes gives the part of the field that came.
std::wstring FieldText(const uint8_t* block, std::size_t length, Field field) {
    // Must come before the subtraction below: the sizes are unsigned, so length - field.begin
    // would wrap to a huge number for a field that starts past the block's end.
    if (field.begin >= length)
        return {};
    const uint8_t* first = block + field.begin;
    // With a block of 20 bytes, the product field (from 16, 16 long) is cut to min(16, 4) = 4
    // bytes, and the revision (from 32) has already returned empty.
    const uint8_t* last = first + std::min(field.size, length - field.begin);
    // Without a zero byte, find gives last, so the whole clipped field is converted.
    return NarrowToWide(first, static_cast<std::size_t>(std::find(first, last, 0) - first));
}

} // namespace

void SetChipTimeouts(CSerialPort& port) {
    SerialTimeouts timeouts;
    // SetTimeouts takes the whole structure, so the current values are fetched first to carry the
    // write time-outs through unchanged.
    port.GetTimeouts(timeouts);
    timeouts.ReadIntervalTimeout = kReadIntervalTimeout;
    timeouts.ReadTotalTimeoutMultiplier = kReadTotalTimeoutMultiplier;
    timeouts.ReadTotalTimeoutConstant = kReadTotalTimeoutConstant;
    port.SetTimeouts(timeouts);
}

bool QueryVersion(CSerialPort& port, uint8_t& version) {
    return RunOnCore(port, xq520_get_version, &version);
}

bool RunTestCommand(CSerialPort& port, uint8_t value, uint8_t& reply) {
    return RunOnCore(port, xq520_test_command, value, &reply);
}

bool SetChipMode(CSerialPort& port, uint8_t mode, uint8_t& reply) {
    return RunOnCore(port, xq520_set_mode, mode, &reply);
}

bool QueryIntStatus(CSerialPort& port, uint8_t& status) {
    return RunOnCore(port, xq520_int_status, &status);
}

bool QueryDiskConnection(CSerialPort& port, uint8_t& status) {
    return RunOnCore(port, xq520_disk_connection, &status);
}

bool QueryDiskReady(CSerialPort& port, uint8_t& status) {
    return RunOnCore(port, xq520_disk_ready, &status);
}

bool ReadDiskInfo(CSerialPort& port, std::wstring& text) {
    // Holds the link itself instead of going through RunOnCore, because the raw block has to be
    // turned into text after the exchange.
    CoreLink link(port);
    std::array<uint8_t, XQ520_CHUNK_MAX> block{};
    uint8_t length = 0;
    if (!link.Done(xq520_read_disk_info(link.Get(), block.data(), block.size(), &length)))
        return false;
    // Reached only on success, so a failed exchange leaves the caller's text alone. Both
    // separators stay even when fields are empty: a block of length 0 gives two spaces.
    text = FieldText(block.data(), length, kVendor) + L' ' +
           FieldText(block.data(), length, kProduct) + L' ' +
           FieldText(block.data(), length, kRevision);
    return true;
}

bool CreateChipFile(CSerialPort& port, const std::string& name, uint8_t& status) {
    // True says only that the exchange ended; whether the file was created is in status, which
    // callers compare with 0x14.
    return RunOnCore(port, xq520_create_file, name.c_str(), name.size(), &status);
}

bool OpenChipFile(CSerialPort& port, const std::string& name, uint8_t& status) {
    return RunOnCore(port, xq520_open_file, name.c_str(), name.size(), &status);
}

bool SetFileOffset(CSerialPort& port, uint32_t offset, uint8_t& status) {
    // The offset 1024 (0x400) travels as 00 04 00 00.
    return RunOnCore(port, xq520_set_offset, offset, &status);
}

bool CloseChipFile(CSerialPort& port, uint8_t& status) {
    return RunOnCore(port, xq520_close_file, &status);
}

} // namespace ChipLink
