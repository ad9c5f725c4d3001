// SPDX-License-Identifier: MIT
// xq520sim.exe: an XQ520 chip served over RFC 2217 on the loopback, for trying xq520dbg.exe on
// Windows without hardware (Windows has no pseudo-terminals). --com N maps COM N to it in the
// registry (PortMapWindows.h) while it runs.
#include <windows.h>

#include <timeapi.h>
#include <winsock2.h>

#include "PortMapWindows.h"
#include "Rfc2217Server.h"
#include "SimOptions.h"
#include "Simulator.h"
#include "Startup.h"

#include <atomic>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <memory>
#include <random>
#include <system_error>
#include <thread>

using namespace xq520sim;

namespace {

std::atomic<int> g_stop{0};

// Ctrl+C, Ctrl+Break, the console closing, logoff, shutdown: the loop ends and the mapping goes.
BOOL WINAPI OnControl(DWORD type) {
    g_stop.store(static_cast<int>(type) + 1);
    // For a closing console Windows ends the process when this returns: give the loop its turn.
    if (type == CTRL_CLOSE_EVENT || type == CTRL_LOGOFF_EVENT || type == CTRL_SHUTDOWN_EVENT)
        Sleep(2000);
    return TRUE;
}

constexpr char kDiskPrefix[] = "xq520sim-disk.";

// The disk folders of simulators that were ended by force, which could not remove their own: the
// process id in their name (xq520sim-disk.PID-N) no longer runs.
void RemoveOrphanedFolders(const std::filesystem::path& base) {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(base, ec)) {
        const std::string name = entry.path().filename().u8string();
        const std::size_t dash = name.find('-', sizeof kDiskPrefix - 1);
        if (name.rfind(kDiskPrefix, 0) != 0 || dash == std::string::npos || !entry.is_directory())
            continue;
        const std::string digits =
            name.substr(sizeof kDiskPrefix - 1, dash - (sizeof kDiskPrefix - 1));
        if (digits.empty() || digits.size() > 10 ||
            digits.find_first_not_of("0123456789") != std::string::npos)
            continue;
        const HANDLE process =
            OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(std::stoull(digits)));
        if (process != nullptr) {
            const bool running = WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
            CloseHandle(process);
            if (running)
                continue;
        } else if (GetLastError() != ERROR_INVALID_PARAMETER) {
            continue; // there, but not ours to look at
        }
        std::filesystem::remove_all(entry.path(), ec);
    }
}

std::string NewTemporaryFolder() {
    std::random_device random;
    const std::filesystem::path base = std::filesystem::temp_directory_path();
    RemoveOrphanedFolders(base);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::filesystem::path folder =
            base / (kDiskPrefix + std::to_string(GetCurrentProcessId()) + "-" +
                    std::to_string(random() % 1000000000u));
        std::error_code ec;
        if (std::filesystem::create_directory(folder, ec))
            return folder.u8string();
    }
    throw std::system_error(std::make_error_code(std::errc::file_exists),
                            "no new folder in " + base.u8string());
}

// COM N named in the registry while the simulator runs; removed at exit only while it still names
// this simulator, so a newer one's mapping survives.
class ComMapping {
public:
    ComMapping(int number, const std::string& name) : m_number(number), m_name(name) {
        std::string old, error;
        if (!WindowsPortMap::Map(number, name, old, error))
            throw std::runtime_error("cannot map COM" + std::to_string(number) + ": " + error);
    }
    ~ComMapping() {
        if (WindowsPortMap::NameFor(m_number) != m_name)
            return;
        std::string old, error;
        WindowsPortMap::Unmap(m_number, old, error);
    }
    ComMapping(const ComMapping&) = delete;
    ComMapping& operator=(const ComMapping&) = delete;

private:
    int m_number;
    std::string m_name;
};

// Starts program (beside this executable unless it has a path) and raises the stop once it ends.
// Returns false with the system's code when it does not start.
bool StartCompanion(const std::string& program, DWORD& error) {
    std::wstring path(program.begin(), program.end());
    if (path.find_first_of(L"\\/:") == std::wstring::npos) {
        wchar_t self[MAX_PATH] = {};
        GetModuleFileNameW(nullptr, self, MAX_PATH);
        path = std::filesystem::path(self).parent_path().wstring() + L"\\" + path;
    }
    std::wstring commandLine = L"\"" + path + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(path.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        nullptr, &startup, &process)) {
        error = GetLastError();
        return false;
    }
    CloseHandle(process.hThread);
    std::thread([handle = process.hProcess] {
        WaitForSingleObject(handle, INFINITE);
        CloseHandle(handle);
        g_stop.store(1);
    }).detach();
    return true;
}

// Raises the stop once process pid ends; false when there is no such process.
bool Watch(unsigned long pid) {
    const HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, pid);
    if (process == nullptr)
        return false;
    std::thread([process] {
        WaitForSingleObject(process, INFINITE);
        CloseHandle(process);
        g_stop.store(1);
    }).detach();
    return true;
}

} // namespace

int main(int argc, char** argv) {
    SimOptions options;
    if (const int early = ReadCommandLine(argc, argv, options); early >= 0)
        return early;
    if (!options.rfc2217) {
        // No pseudo-terminals here: a free port on the loopback.
        options.rfc2217 = true;
        options.listenHost = "127.0.0.1";
        options.listenPort = "0";
    }
    SetConsoleCtrlHandler(OnControl, TRUE);
    if (!options.fast)
        timeBeginPeriod(1); // millisecond waits, for the pacing

    try {
        SimulatedChip chip(options, NewTemporaryFolder);

        Rfc2217Server server(options.listenHost, options.listenPort,
                             std::chrono::milliseconds(options.idleLimitMs));
        std::printf("xq520sim: serving %s\n", server.Name().c_str());
        std::unique_ptr<ComMapping> mapping;
        if (options.comGiven) {
            mapping = std::make_unique<ComMapping>(options.com, server.Name());
            std::printf("xq520sim: COM%d is %s (mapped in %s)\n", options.com,
                        server.Name().c_str(), WindowsPortMap::kKeyText);
        }
        chip.PrintReady();

        if (options.watch != 0 && !Watch(options.watch))
            throw std::runtime_error("no process " + std::to_string(options.watch) + " to watch");
        if (!options.with.empty()) {
            DWORD startError = 0;
            if (!StartCompanion(options.with, startError))
                throw std::runtime_error("cannot start " + options.with + " (error " +
                                         std::to_string(startError) + ")");
            std::printf("xq520sim: started %s; closing it stops the simulator\n",
                        options.with.c_str());
            std::fflush(stdout);
        }
        Simulator simulator(options, chip.Chip(), server, chip.TraceOrNull());
        simulator.Run(g_stop);
        std::printf("xq520sim: stopped\n");
        std::fflush(stdout);
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "xq520sim: %s\n", e.what());
        return 1;
    }
}
