/* SPDX-License-Identifier: MIT */
/* The XQ520 core's port functions over a polled CMSDK APB UART and a millisecond tick. */
#include "uart_port.h"

/* The CMSDK APB UART's registers (word offsets) and state bits. */
#define UART_DATA 0u
#define UART_STATE 1u
#define UART_CTRL 2u
#define UART_BAUDDIV 4u
#define STATE_TX_FULL 1u
#define STATE_RX_FULL 2u
#define CTRL_TX_ENABLE 1u
#define CTRL_RX_ENABLE 2u

static volatile uint32_t* reg(const uart_port* uart, unsigned index) {
    return (volatile uint32_t*)uart->base + index;
}

/* Every byte goes out: the core compares the count it gets back. */
static bool port_write(void* user, const uint8_t* data, size_t count, size_t* moved) {
    const uart_port* uart = (const uart_port*)user;
    for (size_t i = 0; i < count; ++i) {
        while (*reg(uart, UART_STATE) & STATE_TX_FULL) {
        }
        *reg(uart, UART_DATA) = data[i];
    }
    *moved = count;
    return true;
}

/* Returns when count bytes have come, when XQ520_READ_INTERVAL_MS pass after a byte without the
 * next, or when XQ520_READ_TOTAL_MS(count) have passed since the call: *got says how many came. */
static bool port_read(void* user, uint8_t* data, size_t count, size_t* got) {
    const uart_port* uart = (const uart_port*)user;
    const uint32_t start = uart_port_millis();
    const uint32_t total = XQ520_READ_TOTAL_MS((uint32_t)count);
    uint32_t last = start;
    size_t n = 0;
    while (n < count) {
        const uint32_t now = uart_port_millis();
        if (*reg(uart, UART_STATE) & STATE_RX_FULL) {
            data[n++] = (uint8_t)*reg(uart, UART_DATA);
            last = now;
        } else if (now - start >= total || (n > 0 && now - last > XQ520_READ_INTERVAL_MS)) {
            break;
        }
    }
    *got = n;
    return true;
}

/* Output leaves the UART as it is written, so only input has anything to drop. */
static bool port_purge(void* user, unsigned side) {
    const uart_port* uart = (const uart_port*)user;
    if (side == XQ520_PURGE_INPUT)
        while (*reg(uart, UART_STATE) & STATE_RX_FULL)
            (void)*reg(uart, UART_DATA);
    return true;
}

void uart_port_init(uart_port* uart, uintptr_t base, uint32_t baudrate_divider, xq520_link* link) {
    uart->base = base;
    *reg(uart, UART_BAUDDIV) = baudrate_divider;
    *reg(uart, UART_CTRL) = CTRL_TX_ENABLE | CTRL_RX_ENABLE;
    link->port.write = port_write;
    link->port.read = port_read;
    link->port.purge = port_purge;
    link->port.user = uart;
    link->on_chunk = NULL;
    link->chunk_user = NULL;
    link->spill = NULL;
}
