// SPDX-License-Identifier: MIT
// xq520dbg --simulate: the simulated chip as part of the window, not as a console program.
#include "SimulatedChip.h"

#include "DlgBehaviour.h"
#include "NetworkLine.h"
#include "PortMap.h"
#include "SystemPorts.h"

#include <winsock2.h>
#include <ws2tcpip.h>

#include <windows.h>

#include <algorithm>
#include <filesystem>

namespace SimulatedChip {

namespace {

// A simulator's mapping on this PC whose simulator was killed: nothing listens on its port any
// more.
bool IsStaleLocalSimulator(const std::string& name) {
    std::string host, port;
    if (!SerialLines::ParseNetworkName(name, host, port) || host != "127.0.0.1")
        return false;
    WSADATA data;
    if (WSAStartup(MAKEWORD(2, 2), &data) != 0)
        return false;
    bool stale = false;
    const SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (s != INVALID_SOCKET) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<u_short>(std::stoi(port)));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Only a refused connection counts as stale; any other failure leaves the mapping alone.
        // The error is read before closesocket, which could replace it.
        stale = connect(s, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 &&
                WSAGetLastError() == WSAECONNREFUSED;
        closesocket(s);
    }
    WSACleanup();
    return stale;
}

// Stale mappings go first, so that their numbers can be handed out again below. If Windows has
// COM1 and COM2 is still mapped, the result is 3; 0 means that no number is free.
int FreeNumber() {
    for (const PortMap::Mapping& mapping : PortMap::List()) {
        std::string old, error;
        if (PortMap::IsSimulated(mapping.number, mapping.target) &&
            IsStaleLocalSimulator(mapping.target))
            PortMap::Unmap(mapping.number, old, error);
    }
    const std::vector<std::string> system = SystemPorts::List();
    for (int n = 1; n <= CDlgBehaviour::kPortCount; ++n) {
        const std::string com = "COM" + std::to_string(n);
        if (std::find(system.begin(), system.end(), com) == system.end() &&
            PortMap::MappedTo(n).empty())
            return n;
    }
    return 0;
}

} // namespace

int Start(std::string& problem) {
    const int number = FreeNumber();
    if (number == 0) {
        problem = "every COM number of the list is in use";
        return 0;
    }
    wchar_t self[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    // Built from this program's own path, so the current directory does not matter.
    const std::wstring sim =
        std::filesystem::path(self).parent_path().wstring() + L"\\xq520sim.exe";
    // The quotes keep a folder name with spaces in one argument. The string is not const because
    // CreateProcessW may write into its command line buffer.
    std::wstring commandLine = L"\"" + sim + L"\" --com " + std::to_wstring(number) + L" --watch " +
                               std::to_wstring(GetCurrentProcessId());
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(sim.c_str(), commandLine.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW,
                        nullptr, nullptr, &startup, &process)) {
        problem = "cannot start xq520sim.exe (error " + std::to_string(GetLastError()) + ")";
        return 0;
    }
    // Closing a handle does not end the simulator. The process handle is kept for now, as the loop
    // below waits on it.
    CloseHandle(process.hThread);
    // Ready once its mapping is there; a simulator that ends first could not start.
    int found = 0;
    // Up to 200 waits of 50 ms, about ten seconds in all. The mapping is looked up before each
    // wait, so a simulator that is ready costs no further delay, and the wait itself returns early
    // if the process ends.
    for (int i = 0; i < 200 && found == 0; ++i) {
        if (!PortMap::MappedTo(number).empty())
            found = number;
        else if (WaitForSingleObject(process.hProcess, 50) == WAIT_OBJECT_0)
            break;
    }
    CloseHandle(process.hProcess);
    // Reached both when the simulator ended early and when the time ran out; found is still 0,
    // which tells the caller of the failure.
    if (found == 0)
        problem = "xq520sim.exe did not start on COM" + std::to_string(number);
    return found;
}

} // namespace SimulatedChip
