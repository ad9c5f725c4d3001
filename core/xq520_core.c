/* SPDX-License-Identifier: MIT */
/* The host's side of every XQ520 exchange, built from a few steps over the caller's port layer. */
#include "xq520_core.h"

/* The steps below serve every operation: inlined into each (as compilers do at -Os) they made the
 * core half as large again. */
#if defined(__GNUC__)
#define STEP static __attribute__((noinline))
#else
#define STEP static
#endif

/* Output first, so that nothing of an abandoned exchange goes out after the input is clean. */
STEP xq520_result purge(const xq520_link* link) {
    if (!link->port.purge(link->port.user, XQ520_PURGE_OUTPUT) ||
        !link->port.purge(link->port.user, XQ520_PURGE_INPUT))
        return XQ520_PORT_FAILED;
    return XQ520_OK;
}

/* One write call; a short one is XQ520_SHORT_WRITE. */
STEP xq520_result send(const xq520_link* link, const uint8_t* data, size_t count) {
    size_t moved = 0;
    if (!link->port.write(link->port.user, data, count, &moved))
        return XQ520_PORT_FAILED;
    return moved == count ? XQ520_OK : XQ520_SHORT_WRITE;
}

/* How a step goes, as bits (few arguments keep the frames small on a Cortex-M0). */
#define PARAMETER 1u  /* the frame carries a one-byte parameter */
#define COMPARED 2u   /* a short write of the frame ends the exchange */
#define COMPLETION 4u /* finish: first the completion byte (its value means nothing) */
#define LENIENT 8u    /* ... which may also never come */
#define STATUS 16u    /* ... then the status step: GetIntStatus, whose answer is the status */

/* The frame in one write, with a one-byte parameter when `how` says so. Where not compared
 * (the chip's short answers, every status step) a short write is no failure: a frame that did
 * not go out shows as a time-out. Writes the port itself, so that the deepest call is short. */
STEP xq520_result send_frame(const xq520_link* link, uint8_t code, uint8_t parameter,
                             unsigned how) {
    const uint8_t frame[4] = {XQ520_SYNC1, XQ520_SYNC2, code, parameter};
    const size_t count = (how & PARAMETER) ? 4u : 3u;
    size_t moved = 0;
    if (!link->port.write(link->port.user, frame, count, &moved))
        return XQ520_PORT_FAILED;
    return moved == count || !(how & COMPARED) ? XQ520_OK : XQ520_SHORT_WRITE;
}

STEP xq520_result receive(const xq520_link* link, uint8_t* data, size_t count) {
    size_t got = 0;
    if (!link->port.read(link->port.user, data, count, &got))
        return XQ520_PORT_FAILED;
    return got == count ? XQ520_OK : XQ520_TIMEOUT;
}

/* The end of an exchange: the steps `how` names, then one byte into *out, written only when it
 * came. */
STEP xq520_result finish(const xq520_link* link, unsigned how, uint8_t* out) {
    uint8_t byte = 0;
    xq520_result r = XQ520_OK;
    if (how & COMPLETION) {
        r = receive(link, &byte, 1);
        if (r == XQ520_TIMEOUT && (how & LENIENT))
            r = XQ520_OK;
    }
    if (r == XQ520_OK && (how & STATUS))
        r = send_frame(link, XQ520_CMD_GET_INT_STATUS, 0, 0);
    if (r == XQ520_OK)
        r = receive(link, &byte, 1);
    if (r == XQ520_OK)
        *out = byte;
    return r;
}

xq520_result xq520_int_status(const xq520_link* link, uint8_t* status) {
    return finish(link, STATUS, status);
}

/* purge; the frame; then finish. */
STEP xq520_result simple(const xq520_link* link, uint8_t code, uint8_t parameter, unsigned how,
                         uint8_t* out) {
    xq520_result r = purge(link);
    if (r == XQ520_OK)
        r = send_frame(link, code, parameter, how);
    return r != XQ520_OK ? r : finish(link, how, out);
}

xq520_result xq520_get_version(const xq520_link* link, uint8_t* version) {
    return simple(link, XQ520_CMD_GET_VERSION, 0, 0, version);
}

xq520_result xq520_test_command(const xq520_link* link, uint8_t value, uint8_t* reply) {
    return simple(link, XQ520_CMD_TEST_COMMAND, value, PARAMETER, reply);
}

xq520_result xq520_set_mode(const xq520_link* link, uint8_t mode, uint8_t* reply) {
    uint8_t first = 0;
    uint8_t ignored = 0;
    xq520_result r = simple(link, XQ520_CMD_SET_MODE, mode, PARAMETER, &first);
    /* If the completion byte never comes the time-out has passed, and the status query still
     * runs. */
    if (r == XQ520_OK && XQ520_MODE_COMPLETES(mode))
        r = finish(link, COMPLETION | LENIENT | STATUS, &ignored);
    if (r == XQ520_OK)
        *reply = first;
    return r;
}

xq520_result xq520_disk_connection(const xq520_link* link, uint8_t* status) {
    return simple(link, XQ520_CMD_CHECK_DISK_CONNECTION, 0, COMPLETION | STATUS, status);
}

xq520_result xq520_disk_ready(const xq520_link* link, uint8_t* status) {
    return simple(link, XQ520_CMD_CHECK_DISK_READY, 0, COMPLETION | STATUS, status);
}

/* Takes a chunk of length bytes off the line, keeping the first `room` of them at dest; the rest
 * goes to the spill buffer, or, without one, through a few bytes of stack. */
STEP xq520_result receive_chunk(const xq520_link* link, uint8_t* dest, size_t room,
                                uint8_t length) {
    if (length <= room)
        return length > 0 ? receive(link, dest, length) : XQ520_OK;
    if (link->spill != NULL) {
        const xq520_result r = receive(link, link->spill, length);
        if (r == XQ520_OK)
            for (size_t i = 0; i < room; ++i)
                dest[i] = link->spill[i];
        return r;
    }
    xq520_result r = room > 0 ? receive(link, dest, room) : XQ520_OK;
    size_t left = length - room;
    while (r == XQ520_OK && left > 0) {
        uint8_t drain[8];
        const size_t piece = left < sizeof drain ? left : sizeof drain;
        r = receive(link, drain, piece);
        left -= piece;
    }
    return r;
}

xq520_result xq520_read_disk_info(const xq520_link* link, uint8_t* block, size_t room,
                                  uint8_t* length) {
    /* No purge: the block is what the chip prepared during CheckDiskReady. */
    uint8_t announced = 0;
    xq520_result r = send_frame(link, XQ520_CMD_READ_DATA, 0, COMPARED);
    if (r == XQ520_OK)
        r = finish(link, 0, &announced);
    if (r == XQ520_OK)
        r = receive_chunk(link, block, room, announced);
    if (r == XQ520_OK)
        *length = announced;
    return r;
}

/* SetFileName with name, then the command that uses the name; nothing is read in between. The
 * name goes out with the zero byte that ends it in memory, in one write. */
static xq520_result name_then_command(const xq520_link* link, const char* name, size_t length,
                                      uint8_t code, uint8_t* status) {
    xq520_result r = purge(link);
    if (r == XQ520_OK)
        r = send_frame(link, XQ520_CMD_SET_FILE_NAME, 0, COMPARED);
    if (r == XQ520_OK)
        r = send(link, (const uint8_t*)name, length + 1);
    if (r == XQ520_OK)
        r = send_frame(link, code, 0, COMPARED);
    return r != XQ520_OK ? r : finish(link, COMPLETION | STATUS, status);
}

xq520_result xq520_create_file(const xq520_link* link, const char* name, size_t name_length,
                               uint8_t* status) {
    return name_then_command(link, name, name_length, XQ520_CMD_FILE_CREATE, status);
}

xq520_result xq520_open_file(const xq520_link* link, const char* name, size_t name_length,
                             uint8_t* status) {
    return name_then_command(link, name, name_length, XQ520_CMD_FILE_OPEN, status);
}

static xq520_result send_le(const xq520_link* link, uint32_t value, size_t count) {
    uint8_t bytes[4];
    for (size_t i = 0; i < count; ++i)
        bytes[i] = (uint8_t)(value >> (8u * i));
    return send(link, bytes, count);
}

/* purge; the frame; then the parameter's count bytes in a write of their own. */
static xq520_result framed_parameter(const xq520_link* link, uint8_t code, uint32_t value,
                                     size_t count) {
    xq520_result r = purge(link);
    if (r == XQ520_OK)
        r = send_frame(link, code, 0, COMPARED);
    if (r == XQ520_OK)
        r = send_le(link, value, count);
    return r;
}

xq520_result xq520_set_offset(const xq520_link* link, uint32_t offset, uint8_t* status) {
    const xq520_result r = framed_parameter(link, XQ520_CMD_SET_OFFSET, offset, 4);
    return r != XQ520_OK ? r : finish(link, COMPLETION | STATUS, status);
}

xq520_result xq520_close_file(const xq520_link* link, uint8_t* status) {
    return simple(link, XQ520_CMD_FILE_CLOSE, XQ520_FILE_CLOSE_PARAM,
                  PARAMETER | COMPARED | COMPLETION | STATUS, status);
}

STEP xq520_result tell(const xq520_link* link, uint32_t bytes) {
    if (link->on_chunk == NULL || bytes == 0 || link->on_chunk(link->chunk_user, bytes))
        return XQ520_OK;
    return XQ520_STOPPED;
}

xq520_result xq520_read_bytes(const xq520_link* link, uint8_t* buffer, uint32_t* count,
                              uint8_t* status) {
    const uint32_t room = *count;
    uint32_t total = 0;
    uint8_t current = 0;
    uint8_t byte = 0;
    xq520_result r;
    /* The chip takes a 16-bit count: a larger one would go out cut to its low bits and the chip
     * would move a different amount than asked for. */
    if (room > XQ520_COUNT_MAX)
        return XQ520_TOO_LONG;
    r = framed_parameter(link, XQ520_CMD_BYTE_READ, room, 2);
    if (r != XQ520_OK)
        return r;
    *count = 0;
    r = finish(link, 0, &byte);
    while (r == XQ520_OK) {
        r = finish(link, STATUS, &current);
        if (r != XQ520_OK || current != XQ520_STATUS_READ_READY)
            break;
        r = send_frame(link, XQ520_CMD_READ_DATA, 0, COMPARED);
        if (r == XQ520_OK)
            r = finish(link, 0, &byte);
        if (r == XQ520_OK) {
            /* The whole chunk comes off the line even when the chip sends more than the buffer has
             * room for, so the next exchange starts clean; only what fits is kept and counted. */
            const uint32_t kept = byte < room - total ? byte : room - total;
            r = receive_chunk(link, buffer + total, kept, byte);
            if (r == XQ520_OK) {
                total += kept;
                *count = total;
                r = tell(link, kept);
            }
        }
        if (r == XQ520_OK)
            r = send_frame(link, XQ520_CMD_BYTE_READ_NEXT, 0, COMPARED);
        if (r == XQ520_OK)
            r = finish(link, 0, &byte);
    }
    if (r == XQ520_OK)
        *status = current;
    return r;
}

xq520_result xq520_write_bytes(const xq520_link* link, const uint8_t* data, uint32_t count,
                               uint8_t* status) {
    uint32_t sent = 0;
    uint8_t current = 0;
    uint8_t byte = 0;
    xq520_result r;
    if (count > XQ520_COUNT_MAX)
        return XQ520_TOO_LONG;
    r = framed_parameter(link, XQ520_CMD_BYTE_WRITE, count, 2);
    if (r == XQ520_OK)
        r = finish(link, 0, &byte);
    while (r == XQ520_OK) {
        r = finish(link, STATUS, &current);
        if (r != XQ520_OK || current != XQ520_STATUS_WRITE_READY)
            break;
        r = send_frame(link, XQ520_CMD_REQUEST_WRITE_DATA, 0, COMPARED);
        if (r == XQ520_OK)
            r = finish(link, 0, &byte);
        /* Asked for more than is left: there is nothing of the caller's to fill it with. */
        if (r == XQ520_OK && byte > count - sent)
            r = XQ520_CHIP_OVERASKS;
        if (r == XQ520_OK && byte > 0)
            r = send(link, data + sent, byte);
        if (r == XQ520_OK) {
            sent += byte;
            r = send_frame(link, XQ520_CMD_BYTE_WRITE_NEXT, 0, COMPARED);
        }
        if (r == XQ520_OK) {
            const uint8_t acknowledged = byte;
            r = finish(link, 0, &byte);
            if (r == XQ520_OK)
                r = tell(link, acknowledged);
        }
    }
    if (r == XQ520_OK)
        *status = current;
    return r;
}
