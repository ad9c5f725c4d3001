/* SPDX-License-Identifier: MIT */
/* A firmware for QEMU's mps2-an385 (Cortex-M3) that drives the chip on UART0 through the core and
 * the example port layer, reports each step on UART1 and ends QEMU by semihosting: status 0 when
 * every step went as expected, 1 otherwise. Against a silent chip it reports how long the first
 * read waited. */
#include "uart_port.h"
#include "xq520_core.h"

#define UART0 0x40004000u
#define UART1 0x40005000u
#define SYSTICK_CSR (*(volatile uint32_t*)0xE000E010u)
#define SYSTICK_RVR (*(volatile uint32_t*)0xE000E014u)
/* Both the tick and the chip's baud divisor derive from this: 25000000 / 9600 gives 2604. */
#define CPU_HZ 25000000u

/* Read back as four pieces of 700 bytes and a last one of 200. */
#define FILE_SIZE 3000u
/* Not a multiple of the chip's chunk, so that chunks and pieces do not line up. */
#define READ_PIECE 700u

/* Changed by the interrupt handler, so volatile makes each read fetch the current value. */
static volatile uint32_t ticks;

void systick(void) {
    ++ticks;
}

/* Wraps after about 49 days; an unsigned difference of two readings stays right across one wrap. */
uint32_t uart_port_millis(void) {
    return ticks;
}

/* Busy-waits while the transmit buffer is full, so UART1 must be switched on before the first
   call. */
static void say(const char* text) {
    volatile uint32_t* uart1 = (volatile uint32_t*)UART1;
    for (; *text != '\0'; ++text) {
        while (uart1[1] & 1u) {
        }
        uart1[0] = (uint8_t)*text;
    }
}

static void say_number(uint32_t n) {
    /* Room for the ten digits of 4294967295 and the ending zero. Digits are filled in from the
       right: 305 stores 5, 0, 3 and prints from the 3. The do loop makes 0 print as "0". */
    char text[11];
    unsigned i = sizeof text - 1;
    text[i] = '\0';
    do {
        text[--i] = (char)('0' + n % 10u);
        n /= 10u;
    } while (n != 0);
    say(text + i);
}

static void say_hex(uint8_t b) {
    const char digits[] = "0123456789abcdef";
    char text[5] = {'0', 'x', digits[b >> 4], digits[b & 15u], '\0'};
    say(text);
}

static void semihosting_exit(bool passed) {
    /* SYS_EXIT with ADP_Stopped_ApplicationExit, or ADP_Stopped_RunTimeErrorUnknown. */
    register uint32_t r0 __asm__("r0") = 0x18u;
    register uint32_t r1 __asm__("r1") = passed ? 0x20026u : 0x20023u;
    __asm__ volatile("bkpt 0xab" : : "r"(r0), "r"(r1) : "memory");
    for (;;) {
    }
}

/* Indexed by xq520_result, so the order must follow that enumeration. */
static const char* const result_names[] = {
    "ok", "time-out", "short write", "port failed", "too long", "chip over-asks", "stopped"};

/* Once set it stays set: it stops the piecewise read and decides the exit status. */
static bool failed;

/* "name: <value or result>", and whether the step went as expected. */
static bool step(const char* name, xq520_result r, uint8_t value, bool expected) {
    say(name);
    say(": ");
    if (r == XQ520_OK) {
        say_hex(value);
    } else {
        say(result_names[r]);
    }
    say("\n");
    if (r != XQ520_OK || !expected)
        failed = true;
    return r == XQ520_OK && expected;
}

/* Starts 7, 38, 69 and repeats only after 251 bytes. A piece is not a multiple of that, so data
   landing one piece off does not match. */
static uint8_t pattern(uint32_t i) {
    return (uint8_t)((i * 31u + 7u) % 251u);
}

static uint8_t data[FILE_SIZE];

/* Only a time-out of the first call ends the run early. After other failures the later steps still
   run and report, except that the piecewise read stops. */
static void run(const xq520_link* link) {
    static const char name[] = "\\FW.TXT";
    uint8_t v = 0;
    uint32_t count = 0;
    uint32_t i;

    const uint32_t before = uart_port_millis();
    const xq520_result r = xq520_get_version(link, &v);
    if (r == XQ520_TIMEOUT) {
        say("version: time-out after ");
        say_number(uart_port_millis() - before);
        say(" ms\n");
        failed = true;
        return;
    }
    step("version", r, v, true);
    step("test command", xq520_test_command(link, 0x5A, &v), v, v == 0xA5);
    step("set mode 6", xq520_set_mode(link, 0x06, &v), v, v == XQ520_MODE_ACCEPTED);
    step("disk status", xq520_disk_connection(link, &v), v, v == XQ520_STATUS_SUCCESS);
    step("disk ready", xq520_disk_ready(link, &v), v, v == XQ520_STATUS_SUCCESS);
    step("create", xq520_create_file(link, name, sizeof name - 1, &v), v,
         v == XQ520_STATUS_SUCCESS);

    for (i = 0; i < FILE_SIZE; ++i)
        data[i] = pattern(i);
    step("write 3000", xq520_write_bytes(link, data, FILE_SIZE, &v), v, v == XQ520_STATUS_SUCCESS);
    step("seek 0", xq520_set_offset(link, 0, &v), v, v == XQ520_STATUS_SUCCESS);

    /* Clears what was written, so that the comparison sees only bytes read back; pattern(0) is 7,
       so an unfilled buffer differs at once. */
    for (i = 0; i < FILE_SIZE; ++i)
        data[i] = 0;
    /* The call replaces count with the bytes it read, and i advances by that amount. */
    for (i = 0; i < FILE_SIZE && !failed; i += count) {
        count = FILE_SIZE - i < READ_PIECE ? FILE_SIZE - i : READ_PIECE;
        const uint32_t asked = count;
        step("read piece", xq520_read_bytes(link, data + i, &count, &v), v,
             v == XQ520_STATUS_SUCCESS && count == asked);
    }
    /* Leaves i at the length of the matching start, which is FILE_SIZE only when everything
       matches. */
    for (i = 0; i < FILE_SIZE && data[i] == pattern(i); ++i) {
    }
    say("read back: ");
    say_number(i);
    say(i == FILE_SIZE ? " bytes match\n" : " bytes match, then a difference\n");
    failed = failed || i != FILE_SIZE;

    step("close", xq520_close_file(link, &v), v, v == XQ520_STATUS_SUCCESS);
    /* No seek follows, so the 16 bytes are compared with the pattern from the file's start. */
    step("open", xq520_open_file(link, name, sizeof name - 1, &v), v, v == XQ520_STATUS_SUCCESS);
    count = 16;
    step("read 16", xq520_read_bytes(link, data, &count, &v), v,
         v == XQ520_STATUS_SUCCESS && count == 16);
    for (i = 0; i < 16 && data[i] == pattern(i); ++i) {
    }
    failed = failed || i != 16;
    say(failed ? "FAILED\n" : "PASSED\n");
}

/* Entered straight from the vector table. Until both loops have run, static variables hold neither
   their initial values nor zero. */
void reset(void) {
    extern uint8_t data_start[], data_end[], data_load[], bss_start[], bss_end[];
    uint8_t* p;
    const uint8_t* q = data_load;
    for (p = data_start; p < data_end;)
        *p++ = *q++;
    for (p = bss_start; p < bss_end;)
        *p++ = 0;

    volatile uint32_t* uart1 = (volatile uint32_t*)UART1;
    uart1[4] = 16u;
    uart1[2] = 1u; /* transmit on */
    /* The counter takes reload + 1 clocks per round, so 24999 gives one tick per millisecond. */
    SYSTICK_RVR = CPU_HZ / 1000u - 1u;
    SYSTICK_CSR = 7u; /* processor clock, interrupt, on */

    /* Both live on this stack frame, which lasts because semihosting_exit never returns. */
    uart_port uart;
    xq520_link link;
    uart_port_init(&uart, UART0, CPU_HZ / 9600u, &link);
    say("firmware: core on mps2-an385\n");
    run(&link);
    semihosting_exit(!failed);
}

extern uint8_t stack_top[];
typedef void (*vector)(void);
/* The processor loads word 0 as the stack pointer and word 1 as the entry point; entry 15 is the
   SysTick handler. No code refers to the table, so "used" keeps the compiler from dropping it. */
__attribute__((section(".vectors"), used)) static const vector vectors[16] = {
    (vector)(uintptr_t)stack_top, reset, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, systick};
