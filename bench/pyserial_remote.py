# SPDX-License-Identifier: MIT
"""pyserial's RFC 2217 client on the version exchange, for comparing with the network line:
   pyserial_remote.py URL ROUNDS LABEL
Prints "name value unit" lines: the median of 57 AB 01 -> one byte, without a purge and with
pyserial's purge (reset_input_buffer, which waits for the server's answer) before it.
"""
import statistics
import sys
import time

import serial


def main():
    url, rounds, label = sys.argv[1], int(sys.argv[2]), sys.argv[3]
    # A pseudo-terminal has no modem lines: without this pyserial waits in vain for DTR's answer.
    port = serial.serial_for_url(url + "?ign_set_control", baudrate=9600, timeout=2)
    bare, purged = [], []
    for _ in range(rounds):
        start = time.perf_counter()
        port.write(b"\x57\xab\x01")
        if len(port.read(1)) != 1:
            sys.exit("pyserial_remote: no answer")
        bare.append((time.perf_counter() - start) * 1e3)
        start = time.perf_counter()
        port.reset_input_buffer()
        port.write(b"\x57\xab\x01")
        if len(port.read(1)) != 1:
            sys.exit("pyserial_remote: no answer")
        purged.append((time.perf_counter() - start) * 1e3)
    port.close()
    print("%s.version_without_purge %.3f ms" % (label, statistics.median(bare)))
    print("%s.version_with_purge %.3f ms" % (label, statistics.median(purged)))


main()
