/* SPDX-License-Identifier: MIT */
/* An example port layer for the XQ520 core: a plain memory-mapped UART (here Arm's CMSDK APB
 * UART) polled byte by byte, with the time-outs counted on a millisecond tick the board provides.
 * Copy it with the core and change the register access and uart_port_millis for your board. */
#ifndef UART_PORT_H
#define UART_PORT_H

#include "xq520_core.h"

/* The board's free-running millisecond counter (a SysTick interrupt counting, for example). It
 * may wrap: only differences are taken. */
uint32_t uart_port_millis(void);

typedef struct uart_port {
    uintptr_t base; /* the UART's register block, wired to the chip at 9600 8N1 */
} uart_port;

/* Sets up the UART (transmit and receive on; baudrate_divider = the UART clock / 9600) and fills
 * link with the port functions over it; the rest of link is cleared. uart and link must outlive
 * every exchange on link. */
void uart_port_init(uart_port* uart, uintptr_t base, uint32_t baudrate_divider, xq520_link* link);

#endif
