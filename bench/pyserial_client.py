# SPDX-License-Identifier: MIT
"""The chip's exchanges as a plain pyserial script would do them, for bench_exchange.

Reads one request a line on standard input and answers on standard output, ending with "end":
  paced DEVICE NAME*N...    -> runs each named exchange N times, in order; one line per run:
                               "name seconds bytes ok"
  fast DEVICE N             -> "fast wall_seconds cpu_seconds user_seconds ok" for N QueryVersion
                               exchanges
The exchanges are bench_exchange's, frame for frame.
"""
import os
import sys
import time

import serial

WRITE_NAME = b"/BENCHW.BIN"
READ_NAME = b"/BENCHR.BIN"


def pattern(size):
    return bytes((i * 167 + i // 256) & 0xFF for i in range(size))


class Chip:
    def __init__(self, device):
        self.port = serial.Serial(device, 9600, timeout=2.02, exclusive=True)
        self.bytes = 0

    def close(self):
        self.port.close()

    def purge(self):
        self.port.reset_output_buffer()
        self.port.reset_input_buffer()

    def send(self, data):
        self.bytes += self.port.write(data)

    def command(self, code, parameters=b""):
        self.send(bytes([0x57, 0xAB, code]) + parameters)

    def receive(self, count):
        data = self.port.read(count)
        self.bytes += len(data)
        if len(data) != count:
            raise IOError("read time-out")
        return data

    def byte(self):
        return self.receive(1)[0]

    def status(self):
        self.byte()  # completion
        self.command(0x22)
        return self.byte()

    def name_then(self, name, code):
        self.purge()
        self.command(0x2F)
        self.send(name + b"\0")
        self.command(code)
        return self.status()

    def read_file(self, count):
        self.purge()
        self.command(0x3A)
        self.send(bytes([count & 0xFF, count >> 8]))
        self.byte()
        data = bytearray()
        while True:
            self.command(0x22)
            status = self.byte()
            if status != 0x1D:
                return status, bytes(data)
            self.command(0x27)
            length = self.byte()
            data += self.receive(length)
            self.command(0x3B)
            self.byte()

    def write_file(self, data):
        self.purge()
        self.command(0x3C)
        self.send(bytes([len(data) & 0xFF, len(data) >> 8]))
        self.byte()
        sent = 0
        while True:
            self.command(0x22)
            status = self.byte()
            if status != 0x1E:
                return status
            self.command(0x2D)
            length = self.byte()
            if length > len(data) - sent:
                raise IOError("asked for more than there is")
            self.send(data[sent:sent + length])
            sent += length
            self.command(0x3D)
            self.byte()


def version(chip):
    chip.purge()
    chip.command(0x01)
    return chip.byte() == 0x43


def exchanges():
    data = pattern(4096)
    expected = pattern(8192)
    read_at = [0]

    def read(chip, size):
        status, got = chip.read_file(size)
        ok = status == 0x14 and got == expected[read_at[0]:read_at[0] + size]
        read_at[0] += size
        return ok

    def offset(chip):
        read_at[0] = 0
        chip.purge()
        chip.command(0x39)
        chip.send(bytes(4))
        return chip.status() == 0x14

    def simple(code, parameters, answer):
        def run(chip):
            chip.purge()
            chip.command(code, parameters)
            return chip.byte() == answer
        return run

    def completed(code, parameters=b""):
        def run(chip):
            chip.purge()
            chip.command(code, parameters)
            return chip.status() == 0x14
        return run

    def closed(chip):
        chip.purge()
        chip.command(0x36, b"\x01")
        return chip.status() in (0x14, 0xB4)  # the repeats find no file open

    def int_status(chip):
        chip.command(0x22)
        chip.byte()
        return True

    def disk_info(chip):
        chip.command(0x27)
        block = chip.receive(chip.byte())
        return block[8:13] == b"XQSIM"

    sizes = [1, 255, 1024, 4096]
    items = [
        ("QueryVersion", version),
        ("RunTestCommand", simple(0x06, b"\x5a", 0xA5)),
        ("SetChipMode", simple(0x15, b"\x06", 0x51)),
        ("QueryIntStatus", int_status),
        ("QueryDiskConnection", completed(0x30)),
        ("QueryDiskReady", completed(0x31)),
        ("ReadDiskInfo", disk_info),
        ("CreateChipFile", lambda chip: chip.name_then(WRITE_NAME, 0x34) == 0x14),
    ]
    for size in sizes:
        items.append(("WriteFileBytes.%d" % size,
                      lambda chip, size=size: chip.write_file(data[:size]) == 0x14))
    items += [
        ("CloseChipFile", closed),
        ("OpenChipFile", lambda chip: chip.name_then(READ_NAME, 0x32) == 0x14),
        ("SetFileOffset", offset),
    ]
    for size in sizes:
        items.append(("ReadFileBytes.%d" % size, lambda chip, size=size: read(chip, size)))
    return dict(items)


def paced(device, requests):
    chip = Chip(device)
    runs = exchanges()
    results = []  # printed at the end, so no output wakes the reader between exchanges
    try:
        for request in requests:
            name, count = request.split("*")
            for _ in range(int(count)):
                chip.bytes = 0
                start = time.perf_counter()
                try:
                    ok = runs[name](chip)
                except IOError:
                    ok = False
                seconds = time.perf_counter() - start
                results.append("%s %.9f %d %d" % (name, seconds, chip.bytes, 1 if ok else 0))
    finally:
        chip.close()
    print("\n".join(results))


def fast(device, count):
    chip = Chip(device)
    try:
        ok = True
        cpu = time.process_time()
        user = os.times().user
        start = time.perf_counter()
        for _ in range(count):
            ok = version(chip) and ok
        wall = time.perf_counter() - start
        print("fast %.9f %.9f %.9f %d" % (wall, time.process_time() - cpu,
                                          os.times().user - user, 1 if ok else 0))
    finally:
        chip.close()


def main():
    for line in sys.stdin:
        words = line.split()
        if not words:
            continue
        if words[0] == "paced":
            paced(words[1], words[2:])
        elif words[0] == "fast":
            fast(words[1], int(words[2]))
        print("end", flush=True)


if __name__ == "__main__":
    main()
