/* SPDX-License-Identifier: MIT */
/* The XQ520's line protocol in portable C99: the byte values both ends use, and the host's side
 * of every exchange over a port layer the caller supplies.
 *
 * Line: 9600 8N1, no flow control. Every command starts with the frame 57 AB <code>, then its
 * parameters; numbers travel least significant byte first. A command with no parameter or a
 * one-byte parameter goes out in one write; a longer parameter (name, offset, count) goes out in a
 * second write. Commands that end with a completion byte (its value is ignored) are followed by
 * the status step: 57 AB 22 (no purge, its written count never compared), whose reply byte is the
 * operation's status. "purge" below means: drop pending output, then pending input, as two calls.
 *
 * Every operation returns XQ520_OK when its exchange ran to its end; its out-values are written
 * only then. Otherwise it returns at once, sending nothing further, with the reason. The core
 * keeps no state of its own: everything lives in the caller's xq520_link, one per chip, so two
 * chips may be driven from two threads; one link must not be used by two callers at once.
 *
 * Only <stdint.h>, <stddef.h> and <stdbool.h>: no allocation, no library calls, no clock. */
#ifndef XQ520_CORE_H
#define XQ520_CORE_H

#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The frame's sync bytes. */
#define XQ520_SYNC1 0x57
#define XQ520_SYNC2 0xAB

/* Command codes (third byte of the frame). */
#define XQ520_CMD_GET_VERSION 0x01
#define XQ520_CMD_TEST_COMMAND 0x06
#define XQ520_CMD_SET_MODE 0x15
#define XQ520_CMD_GET_INT_STATUS 0x22
#define XQ520_CMD_READ_DATA 0x27
#define XQ520_CMD_REQUEST_WRITE_DATA 0x2D
#define XQ520_CMD_SET_FILE_NAME 0x2F
#define XQ520_CMD_CHECK_DISK_CONNECTION 0x30
#define XQ520_CMD_CHECK_DISK_READY 0x31
#define XQ520_CMD_FILE_OPEN 0x32
#define XQ520_CMD_FILE_CREATE 0x34
#define XQ520_CMD_FILE_CLOSE 0x36
#define XQ520_CMD_SET_OFFSET 0x39
#define XQ520_CMD_BYTE_READ 0x3A
#define XQ520_CMD_BYTE_READ_NEXT 0x3B
#define XQ520_CMD_BYTE_WRITE 0x3C
#define XQ520_CMD_BYTE_WRITE_NEXT 0x3D

/* FileClose's parameter byte. */
#define XQ520_FILE_CLOSE_PARAM 0x01

/* Interrupt status values (GetIntStatus). A command's completion byte is its new status. */
#define XQ520_STATUS_SUCCESS 0x14
#define XQ520_STATUS_READ_READY 0x1D     /* the chip holds a chunk of read data for ReadData */
#define XQ520_STATUS_WRITE_READY 0x1E    /* the chip wants a chunk of write data */
#define XQ520_STATUS_NAME_REFUSED 0x41   /* not a one-level name, or not a regular file */
#define XQ520_STATUS_FILE_NOT_FOUND 0x42 /* FileOpen of a name that does not exist */
#define XQ520_STATUS_DISK_NOT_READY 0x82 /* no disk, or the disk not ready */
#define XQ520_STATUS_NO_FILE_OPEN 0xB4   /* a file command with no file open */

/* SetMode's reply: the mode is one the chip knows, or not. */
#define XQ520_MODE_ACCEPTED 0x51
#define XQ520_MODE_REJECTED 0x5F
/* The modes the chip knows; the two that look for a disk end with a completion byte. */
#define XQ520_MODE_KNOWN(m)                                                                        \
    ((m) == 0x03 || (m) == 0x05 || (m) == 0x06 || (m) == 0x07 || (m) == 0x15)
#define XQ520_MODE_COMPLETES(m) ((m) == 0x05 || (m) == 0x15)

/* A chunk of a transfer and a ReadData block are at most this long (their length is one byte). */
#define XQ520_CHUNK_MAX 255
/* A transfer's count travels in two bytes. */
#define XQ520_COUNT_MAX 0xFFFFu

/* The disk identification block (ReadData after CheckDiskReady): 36 bytes, text fields padded
 * with spaces, each ending at its last byte or its first zero byte. */
#define XQ520_INFO_SIZE 36
#define XQ520_INFO_VENDOR_AT 8
#define XQ520_INFO_VENDOR_SIZE 8
#define XQ520_INFO_PRODUCT_AT 16
#define XQ520_INFO_PRODUCT_SIZE 16
#define XQ520_INFO_REVISION_AT 32
#define XQ520_INFO_REVISION_SIZE 4

/* The read time-outs the port layer applies (Windows' COMMTIMEOUTS meaning): a read of n bytes
 * returns when all n have come, or with fewer when more than XQ520_READ_INTERVAL_MS pass between
 * two bytes (counted from the first byte), or when XQ520_READ_TOTAL_MS(n) have passed in all. */
#define XQ520_READ_INTERVAL_MS 100u
#define XQ520_READ_TOTAL_CONSTANT_MS 2000u
#define XQ520_READ_TOTAL_PER_BYTE_MS 20u
#define XQ520_READ_TOTAL_MS(n) (XQ520_READ_TOTAL_CONSTANT_MS + (n)*XQ520_READ_TOTAL_PER_BYTE_MS)

/* Which side a purge drops. */
#define XQ520_PURGE_OUTPUT 1u
#define XQ520_PURGE_INPUT 2u

/* The port layer. Each function returns false only when the port itself failed (a failing system
 * call, a device gone); the operation then ends at once with XQ520_PORT_FAILED. A time-out is not
 * a failure: it is a read that returns fewer bytes. */
typedef struct xq520_port {
    /* Sends count bytes in one call; *moved = how many went out (fewer is a short write). */
    bool (*write)(void* user, const uint8_t* data, size_t count, size_t* moved);
    /* Reads up to count bytes under the read time-outs above; *got = how many came. */
    bool (*read)(void* user, uint8_t* data, size_t count, size_t* got);
    /* Drops what waits on one side: XQ520_PURGE_OUTPUT or XQ520_PURGE_INPUT. */
    bool (*purge)(void* user, unsigned side);
    void* user; /* given to each function as it is */
} xq520_port;

/* One per chip. Everything but port may be zero. */
typedef struct xq520_link {
    xq520_port port;
    /* Told how much file data each transfer chunk moved (never 0): a read chunk once it came in
     * whole (the bytes kept), a write chunk once the chip acknowledged it. Returning false ends
     * the transfer there with XQ520_STOPPED. */
    bool (*on_chunk)(void* user, uint32_t bytes);
    void* chunk_user;
    /* XQ520_CHUNK_MAX bytes where a read chunk longer than the room left is taken off the line in
     * one read. Without it such a chunk (a faulty chip's) is read in pieces: the same bytes, more
     * read calls. */
    uint8_t* spill;
} xq520_link;

typedef enum xq520_result {
    XQ520_OK = 0,
    XQ520_TIMEOUT,       /* a read brought fewer bytes than asked: the chip was silent */
    XQ520_SHORT_WRITE,   /* a write that is compared moved fewer bytes than asked */
    XQ520_PORT_FAILED,   /* a port function returned false */
    XQ520_TOO_LONG,      /* a transfer count above XQ520_COUNT_MAX: nothing was sent */
    XQ520_CHIP_OVERASKS, /* the chip asked for more write data than was left */
    XQ520_STOPPED        /* on_chunk returned false */
} xq520_result;

/* purge; 57 AB 01; read 1 = version. */
xq520_result xq520_get_version(const xq520_link* link, uint8_t* version);

/* purge; 57 AB 06 value (one write); read 1 = reply (a working chip answers ~value; not checked).
 */
xq520_result xq520_test_command(const xq520_link* link, uint8_t value, uint8_t* reply);

/* purge; 57 AB 15 mode (one write); read 1 = reply. For the modes of XQ520_MODE_COMPLETES the
 * chip then sends a completion byte: read 1 more (a short read here is not a failure), then the
 * status step into a scratch byte. reply is the first byte for every mode. */
xq520_result xq520_set_mode(const xq520_link* link, uint8_t mode, uint8_t* reply);

/* No purge (a byte already waiting is taken as the status); 57 AB 22; read 1 = status. */
xq520_result xq520_int_status(const xq520_link* link, uint8_t* status);

/* purge; 57 AB 30; read 1 (completion); status step. */
xq520_result xq520_disk_connection(const xq520_link* link, uint8_t* status);

/* purge; 57 AB 31; read 1 (completion); status step. */
xq520_result xq520_disk_ready(const xq520_link* link, uint8_t* status);

/* No purge; 57 AB 27 (written count compared); read 1 = length N; read N = the identification
 * block. *length = N; block (room bytes) keeps the first min(N, room); XQ520_CHUNK_MAX bytes of
 * room take any block in one read. */
xq520_result xq520_read_disk_info(const xq520_link* link, uint8_t* block, size_t room,
                                  uint8_t* length);

/* purge; 57 AB 2F; the name's name_length bytes + one zero byte (one write); 57 AB 34; read 1
 * (completion); status step. Written counts compared. name is a C string: the zero byte after its
 * name_length bytes goes out with them (any zero byte before it goes out as a name byte). */
xq520_result xq520_create_file(const xq520_link* link, const char* name, size_t name_length,
                               uint8_t* status);

/* As xq520_create_file, with 57 AB 32 (FileOpen) in place of 57 AB 34. */
xq520_result xq520_open_file(const xq520_link* link, const char* name, size_t name_length,
                             uint8_t* status);

/* purge; 57 AB 39; offset as 4 bytes; read 1 (completion); status step. Written counts compared. */
xq520_result xq520_set_offset(const xq520_link* link, uint32_t offset, uint8_t* status);

/* purge; 57 AB 36 01 (one write); read 1 (completion); status step. Written count compared. */
xq520_result xq520_close_file(const xq520_link* link, uint8_t* status);

/* Byte-mode read of *count bytes from the chip's open file at its offset into buffer (room for
 * the count given). purge; 57 AB 3A; count (2 bytes); read 1 (completion); then while the status
 * step gives 0x1D: 57 AB 27; read 1 = chunk length N; read N into the buffer; 57 AB 3B; read 1
 * (completion). From the moment the count has been sent *count is the total of the chunks
 * received whole. On XQ520_OK *status is the final status (never 0x1D). A chunk longer than the
 * room left keeps what fits and takes the surplus off the line; a chunk of 0 moves nothing and the
 * loop goes on. Every write's count compared, except in the status step. */
xq520_result xq520_read_bytes(const xq520_link* link, uint8_t* buffer, uint32_t* count,
                              uint8_t* status);

/* Byte-mode write of count bytes of data to the chip's open file at its offset. purge; 57 AB 3C;
 * count (2 bytes); read 1 (completion); then while the status step gives 0x1E: 57 AB 2D; read 1 =
 * how many bytes M the chip takes; write M bytes; 57 AB 3D; read 1 (completion). On XQ520_OK
 * *status is the final status (never 0x1E). A request for more than the data left ends with
 * XQ520_CHIP_OVERASKS before any byte of it is sent; a request of 0 sends no data and the loop
 * goes on. Every write's count compared, except in the status step. */
xq520_result xq520_write_bytes(const xq520_link* link, const uint8_t* data, uint32_t count,
                               uint8_t* status);

#ifdef __cplusplus
}
#endif

#endif
