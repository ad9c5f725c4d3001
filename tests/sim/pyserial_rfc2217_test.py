#!/usr/bin/python3
# SPDX-License-Identifier: MIT
# A second client for the simulator's RFC 2217 server: pyserial's (Debian's python3-serial), as
# scripts and lab tools use it. Version, the test command's echo of 0x00 and 0xFF, a file of every
# byte value written and read back; another speed asked for reads nothing; a second client is
# turned away while one is connected.
# Usage: pyserial_rfc2217_test.py XQ520SIM
import os
import re
import subprocess
import sys
import tempfile

import serial

SYNC = b"\x57\xab"


def fail(text):
    print("FAIL: " + text)
    sys.exit(1)


def exchange(port, frame, reply_length):
    port.reset_input_buffer()
    port.write(SYNC + frame)
    return port.read(reply_length)


def status_step(port):
    port.write(SYNC + b"\x22")
    return port.read(1)


def expect(what, got, wanted):
    if got != wanted:
        fail("%s: got %r, wanted %r" % (what, got, wanted))


def write_file(port, name, data):
    port.write(SYNC + b"\x2f")
    port.write(name + b"\x00")
    port.write(SYNC + b"\x34")
    port.read(1)
    expect("create", status_step(port), b"\x14")
    port.write(SYNC + b"\x3c")
    port.write(len(data).to_bytes(2, "little"))
    port.read(1)
    sent = 0
    while status_step(port) == b"\x1e":
        port.write(SYNC + b"\x2d")
        take = port.read(1)[0]
        port.write(data[sent:sent + take])
        sent += take
        port.write(SYNC + b"\x3d")
        port.read(1)
    expect("bytes written", sent, len(data))


def read_file(port, length):
    port.write(SYNC + b"\x39")
    port.write((0).to_bytes(4, "little"))
    port.read(1)
    expect("seek", status_step(port), b"\x14")
    port.write(SYNC + b"\x3a")
    port.write(length.to_bytes(2, "little"))
    port.read(1)
    back = b""
    while status_step(port) == b"\x1d":
        port.write(SYNC + b"\x27")
        n = port.read(1)[0]
        back += port.read(n)
        port.write(SYNC + b"\x3b")
        port.read(1)
    return back


def main():
    sim_path = sys.argv[1]
    disk = tempfile.mkdtemp(prefix="xq520-pyserial-")
    sim = subprocess.Popen([sim_path, "--rfc2217", "0", "--fast", "--disk", disk],
                           stdout=subprocess.PIPE, text=True)
    try:
        url = None
        for line in sim.stdout:
            found = re.search(r"serving (rfc2217://\S+)", line)
            if found:
                url = found.group(1)
            if "ready" in line:
                break
        if url is None:
            fail("the simulator did not say where it serves")

        # The chip has no modem lines to set: pyserial waits for the answer all the same, and gets it.
        port = serial.serial_for_url(url, baudrate=9600, timeout=2)
        expect("version", exchange(port, b"\x01", 1), b"\x43")
        expect("test 0x00", exchange(port, b"\x06\x00", 1), b"\xff")
        expect("test 0xFF", exchange(port, b"\x06\xff", 1), b"\x00")

        data = bytes(range(256)) * 3 + b"\xff" * 300
        write_file(port, b"/PY.BIN", data)
        with open(os.path.join(disk, "PY.BIN"), "rb") as f:
            expect("the file on the disk", f.read(), data)
        expect("the file read back", read_file(port, len(data)), data)
        port.write(SYNC + b"\x36\x01")
        port.read(1)
        expect("close", status_step(port), b"\x14")

        try:
            second = serial.serial_for_url(url, baudrate=9600, timeout=1)
            second.close()
            fail("a second client got in")
        except (serial.SerialException, OSError):
            pass
        port.close()

        # Another speed: the chip sends at 9600 and the client listens at 19200: nothing readable.
        fast = serial.serial_for_url(url, baudrate=19200, timeout=0.5)
        expect("version at 19200 baud", exchange(fast, b"\x01", 1), b"")
        fast.baudrate = 9600
        expect("version at 9600 again", exchange(fast, b"\x01", 1), b"\x43")
        fast.close()
    finally:
        sim.terminate()
        sim.wait()
        for name in os.listdir(disk):
            os.remove(os.path.join(disk, name))
        os.rmdir(disk)
    print("pyserial against xq520sim --rfc2217: all passed")


main()
