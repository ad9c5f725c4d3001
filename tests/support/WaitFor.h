// SPDX-License-Identifier: MIT
// Waiting on a condition rather than on the clock: a loaded machine may take many seconds to
// start a process or move a byte, so the deadline is generous and the wait ends as soon as the
// condition holds.
#pragma once

#include <chrono>
#include <thread>

// Looks every few milliseconds until condition() holds or timeout has passed; whether it held.
template <class Condition>
bool WaitFor(Condition condition, std::chrono::milliseconds timeout = std::chrono::seconds(30)) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        if (condition())
            return true;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}
