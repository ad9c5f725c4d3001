// SPDX-License-Identifier: MIT
// xq520ctl run as a child process: its arguments, standard input, output, error and exit status.
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

struct CtlResult {
    int exit = -1; // -1 when it did not exit normally
    std::string out;
    std::string err;
};

class CtlProcess {
public:
    // Starts xq520ctl with args; input is written to its standard input, then closed. With a
    // wrapper (as {"timeout", "60"}), starts the wrapper with xq520ctl and args as its command,
    // in a process group of its own, as a terminal's job.
    explicit CtlProcess(const std::vector<std::string>& args, const std::string& input = "",
                        const std::vector<std::string>& wrapper = {});
    ~CtlProcess();
    CtlProcess(const CtlProcess&) = delete;
    CtlProcess& operator=(const CtlProcess&) = delete;

    // To xq520ctl, or with a wrapper to the whole group, as a terminal signals its job.
    void Signal(int signal) const;
    // Collects its output until it ends, then its exit status.
    CtlResult Wait();

private:
    pid_t m_pid = -1;
    bool m_group = false;
    int m_out = -1;
    int m_err = -1;
};

// Runs xq520ctl to its end.
CtlResult RunCtl(const std::vector<std::string>& args, const std::string& input = "");
