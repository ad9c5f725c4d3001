// SPDX-License-Identifier: MIT
// Starting and stopping the simulator process.
#include "SimProcess.h"

#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

// The word after `after` in text, up to a space or line end.
std::string WordAfter(const std::string& text, const std::string& after) {
    const std::size_t at = text.find(after);
    if (at == std::string::npos)
        return {};
    const std::size_t from = at + after.size();
    return text.substr(from, text.find_first_of(" \n", from) - from);
}

} // namespace

SimProcess::SimProcess(const std::string& simPath, int com, std::vector<std::string> options) {
    options.insert(options.begin(), {simPath, "--com", std::to_string(com)});
    std::vector<char*> argv;
    for (std::string& o : options)
        argv.push_back(o.data());
    argv.push_back(nullptr);

    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    const int rc = posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    m_out = out[0];
    if (rc != 0) {
        m_pid = -1;
        close(m_out);
        throw std::runtime_error("cannot start " + simPath);
    }

    // Ready when it says so, not after a fixed time.
    while (m_text.find("xq520sim: ready") == std::string::npos) {
        pollfd p{m_out, POLLIN, 0};
        char buffer[512];
        ssize_t n = 0;
        if (poll(&p, 1, 10000) <= 0 || (n = read(m_out, buffer, sizeof buffer)) <= 0) {
            Kill();
            close(m_out);
            throw std::runtime_error("xq520sim did not start; it said: " + m_text);
        }
        m_text.append(buffer, static_cast<std::size_t>(n));
    }
    m_device = WordAfter(m_text, " is ");
    m_disk = WordAfter(m_text, "disk folder ");
}

SimProcess::~SimProcess() {
    Stop();
    close(m_out);
}

int SimProcess::Stop() {
    if (m_pid <= 0)
        return -1;
    kill(m_pid, SIGTERM);
    int status = 0;
    waitpid(m_pid, &status, 0);
    m_pid = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void SimProcess::Kill() {
    if (m_pid <= 0)
        return;
    kill(m_pid, SIGKILL);
    waitpid(m_pid, nullptr, 0);
    m_pid = -1;
}
