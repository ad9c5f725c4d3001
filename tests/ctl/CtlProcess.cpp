// SPDX-License-Identifier: MIT
// Starting xq520ctl and gathering what it says.
#include "CtlProcess.h"

#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

// Runs a program with its three standard streams on pipes. The constructor spawns it, writes the
// input and closes that pipe; Wait drains both outputs to their end, reaps the child and resets
// m_pid, which tells the destructor that nothing is left to kill. Signal therefore belongs before
// Wait.
extern char** environ;

CtlProcess::CtlProcess(const std::vector<std::string>& args, const std::string& input,
                       const std::vector<std::string>& wrapper)
    : m_group(!wrapper.empty()) {
    std::vector<std::string> words = wrapper;
    words.push_back(XQ520CTL);
    words.insert(words.end(), args.begin(), args.end());
    // These pointers lead into the strings of words, which must stay unchanged until the spawn.
    std::vector<char*> argv;
    for (std::string& w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);

    // Close-on-exec keeps the parent's ends out of the child, which would otherwise hold its own
    // input open and never see it end; the copies dup2 makes on 0, 1 and 2 stay open.
    int in[2], out[2], err[2];
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    if (m_group) {
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
        // Group 0 means a new group numbered as the child's pid, so a kill of -m_pid reaches
        // wrapper and command together.
        posix_spawnattr_setpgroup(&attributes, 0);
    }
    const int rc = posix_spawnp(&m_pid, argv[0], &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    close(in[0]);
    // While the parent held a write end, Wait would never read end of file.
    close(out[1]);
    close(err[1]);
    m_out = out[0];
    m_err = err[0];
    if (rc != 0) {
        close(in[1]);
        throw std::runtime_error("cannot start " + words[0]);
    }
    // Scripts are small: they fit in the pipe.
    if (!input.empty() && write(in[1], input.data(), input.size()) < 0)
        throw std::runtime_error("cannot write to xq520ctl");
    close(in[1]);
}

CtlProcess::~CtlProcess() {
    if (m_pid > 0) {
        kill(m_group ? -m_pid : m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
    }
    close(m_out);
    close(m_err);
}

void CtlProcess::Signal(int signal) const {
    kill(m_group ? -m_pid : m_pid, signal);
}

CtlResult CtlProcess::Wait() {
    CtlResult r;
    // Both pipes are watched at once: read one after the other, a child blocked on the full second
    // pipe would never close the first.
    pollfd fds[2] = {{m_out, POLLIN, 0}, {m_err, POLLIN, 0}};
    std::string* into[2] = {&r.out, &r.err};
    int open = 2;
    while (open > 0) {
        if (poll(fds, 2, -1) < 0)
            continue;
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || fds[i].revents == 0)
                continue;
            char buffer[4096];
            const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                into[i]->append(buffer, static_cast<std::size_t>(n));
            } else {
                // poll skips a negative descriptor; m_out and m_err themselves stay open for the
                // destructor.
                fds[i].fd = -1;
                --open;
            }
        }
    }
    int status = 0;
    waitpid(m_pid, &status, 0);
    m_pid = -1;
    // With a wrapper this is the wrapper's status; a child ended by SIGKILL gives -1.
    r.exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

CtlResult RunCtl(const std::vector<std::string>& args, const std::string& input) {
    CtlProcess process(args, input);
    return process.Wait();
}
