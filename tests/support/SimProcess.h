// SPDX-License-Identifier: MIT
// xq520sim as a child process on a COM number: started, ready, stopped or killed.
// Shared by the end-to-end tests, the fault matrix and the exchange benchmark.
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

class SimProcess {
public:
    // Starts simPath --com com <options> and waits until it says it is ready (10 s at most).
    // Throws std::runtime_error when it does not start.
    SimProcess(const std::string& simPath, int com, std::vector<std::string> options);
    // Stops it if it still runs.
    ~SimProcess();
    SimProcess(const SimProcess&) = delete;
    SimProcess& operator=(const SimProcess&) = delete;

    // SIGTERM, then the exit status; -1 when it did not exit normally (a crash, a sanitizer
    // abort) or had already been killed.
    int Stop();
    // SIGKILL and reaped at once, as a simulator dying mid-transfer.
    void Kill();
    bool Running() const { return m_pid > 0; }

    const std::string& Device() const { return m_device; } // its pseudo-terminal
    const std::string& Disk() const { return m_disk; }     // empty with --no-disk
    const std::string& StartText() const { return m_text; }

private:
    pid_t m_pid = -1;
    int m_out = -1;
    std::string m_text;
    std::string m_device;
    std::string m_disk;
};
