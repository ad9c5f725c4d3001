// SPDX-License-Identifier: MIT
// The COM-number map on Windows: network names in the registry.
#include <windows.h>

#include "ComNumber.h"
#include "NetworkName.h"
#include "PortMap.h"
#include "TextConvert.h"

namespace PortMap {

namespace {

// Stores the COM-number map as one string value per number in a per-user registry key, with
// simulator marks under the same value names in a sibling key. Nothing is cached: an operation
// opens its key, works and closes it again. Stored text comes back through ReadString, and
// MappedTo then hides whatever is not a network name; DeviceFor, IsSimulated and List build on
// that filtered view. Map and Unmap drop the number's mark, so MarkSimulated has to come after
// Map. Keys left empty by a removal are deleted.
const wchar_t* const kVendorKey = L"Software\\xq520dbg";
const wchar_t* const kKey = L"Software\\xq520dbg\\Ports";
const char* const kKeyText = "HKEY_CURRENT_USER\\Software\\xq520dbg\\Ports";
// "COMn" = the target a simulator mapped COMn to.
const wchar_t* const kSimulatedKey = L"Software\\xq520dbg\\Simulated";

// Widens byte by byte with no code page, which is right only for ASCII names such as COM3.
std::wstring ValueName(int portNumber) {
    const std::string name = ComNumber::Name(portNumber);
    return std::wstring(name.begin(), name.end());
}

// Network names are ASCII; anything else in a value is not one of ours.
std::string Narrow(const std::wstring& text) {
    std::string out;
    for (const wchar_t c : text) {
        // One character outside printable ASCII rejects the whole text. Skipping just that
        // character could turn a foreign value into a different, valid-looking name.
        if (c < 0x20 || c > 0x7E)
            return {};
        out += static_cast<char>(c);
    }
    return out;
}

// Registry calls return their error code instead of setting the thread's last error, so the status
// has to be passed in.
std::string ErrorText(LSTATUS status) {
    return WideToUtf8(SystemErrorText(static_cast<unsigned long>(status)));
}

std::string ReadString(HKEY key, const std::wstring& name) {
    wchar_t buffer[512] = {};
    // The size offered leaves out the last of the 512 characters. Registry strings may be stored
    // without a terminator, and the zeroed last element then still ends the text. A value too long
    // for the buffer fails the query and reads as absent.
    DWORD size = sizeof buffer - sizeof(wchar_t);
    DWORD type = 0;
    if (RegQueryValueExW(key, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(buffer),
                         &size) != ERROR_SUCCESS ||
        type != REG_SZ)
        return {};
    // size is in bytes and counts a stored terminator: "ab" comes back as 6 bytes, 3 characters.
    // Going through c_str() cuts at the first null, which Narrow would otherwise reject as a
    // control character.
    return Narrow(std::wstring(buffer, size / sizeof(wchar_t)).c_str());
}

// True for a key with neither values nor subkeys left.
bool IsEmpty(HKEY key) {
    DWORD values = 1, subkeys = 1;
    // A failed query counts as not empty, so a key whose contents are unknown is kept.
    return RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, &values,
                            nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS &&
           values == 0 && subkeys == 0;
}

// Deletes a key of ours that holds nothing, then the vendor key if that holds nothing either:
// nothing of ours stays in the user's registry (RegDeleteKeyW refuses a key with subkeys).
void DeleteIfEmpty(const wchar_t* path) {
    // The child goes before its parent, and the first key that is missing, still in use or refused
    // ends the loop. If the Simulated key is empty while Ports holds values, Simulated is deleted
    // and the vendor key stays, because it still has a subkey.
    for (const wchar_t* p : {path, kVendorKey}) {
        HKEY key = nullptr;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, p, 0, KEY_READ, &key) != ERROR_SUCCESS)
            return;
        const bool empty = IsEmpty(key);
        RegCloseKey(key);
        if (!empty || RegDeleteKeyW(HKEY_CURRENT_USER, p) != ERROR_SUCCESS)
            return;
    }
}

void ForgetMark(int portNumber) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kSimulatedKey, 0, KEY_READ | KEY_WRITE, &key) !=
        ERROR_SUCCESS)
        return;
    RegDeleteValueW(key, ValueName(portNumber).c_str());
    // Close before the cleanup: Windows only finishes deleting a key once its last open handle is
    // closed.
    RegCloseKey(key);
    DeleteIfEmpty(kSimulatedKey);
}

// Unmap's outcome from a registry status: a missing key or value means the number was not mapped.
bool UnmapSucceeded(LSTATUS rc, int portNumber, std::string& error) {
    if (rc == ERROR_FILE_NOT_FOUND) {
        error = ComNumber::Name(portNumber) + " is not mapped";
        return false;
    }
    if (rc != ERROR_SUCCESS) {
        error = std::string(kKeyText) + ": " + ErrorText(rc);
        return false;
    }
    return true;
}

} // namespace

std::string Location() {
    return kKeyText;
}

std::string EntryLocation(int portNumber) {
    return std::string(kKeyText) + "\\" + ComNumber::Name(portNumber);
}

std::string DeviceFor(int portNumber) {
    const std::string network = MappedTo(portNumber);
    return network.empty() ? "\\\\.\\" + ComNumber::Name(portNumber) : network;
}

std::string MappedTo(int portNumber) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return {};
    const std::string name = ReadString(key, ValueName(portNumber));
    RegCloseKey(key);
    return SerialLines::IsNetworkName(name) ? name : std::string();
}

bool Map(int portNumber, const std::string& target, std::string& old, std::string& error) {
    // Checked before the key is created, so a rejected target leaves the registry untouched.
    if (!SerialLines::IsNetworkName(target)) {
        error = "only serial lines over the network are mapped on Windows, not '" + target + "'";
        return false;
    }
    HKEY key = nullptr;
    LSTATUS rc = RegCreateKeyExW(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, KEY_READ | KEY_WRITE,
                                 nullptr, &key, nullptr);
    if (rc != ERROR_SUCCESS) {
        error = std::string(kKeyText) + ": " + ErrorText(rc);
        return false;
    }
    // Takes the stored text unfiltered, so the caller also learns of an old string that MappedTo
    // would hide.
    old = ReadString(key, ValueName(portNumber));
    const std::wstring wide(target.begin(), target.end());
    // One call overwrites the value, so a reader sees either the old or the new target. The length
    // is in bytes with the terminator: 13 characters give (13 + 1) * 2 = 28.
    rc = RegSetValueExW(key, ValueName(portNumber).c_str(), 0, REG_SZ,
                        reinterpret_cast<const BYTE*>(wide.c_str()),
                        static_cast<DWORD>((wide.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(key);
    if (rc != ERROR_SUCCESS) {
        error = std::string(kKeyText) + ": " + ErrorText(rc);
        return false;
    }
    ForgetMark(portNumber); // a new mapping is nobody's simulator until one says so
    return true;
}

bool Unmap(int portNumber, std::string& old, std::string& error) {
    HKEY key = nullptr;
    // Opened rather than created, so unmapping with no map present does not leave an empty key
    // behind.
    LSTATUS rc = RegOpenKeyExW(HKEY_CURRENT_USER, kKey, 0, KEY_READ | KEY_WRITE, &key);
    if (!UnmapSucceeded(rc, portNumber, error))
        return false;
    old = ReadString(key, ValueName(portNumber));
    ForgetMark(portNumber);
    rc = RegDeleteValueW(key, ValueName(portNumber).c_str());
    RegCloseKey(key);
    if (rc == ERROR_SUCCESS)
        DeleteIfEmpty(kKey);
    return UnmapSucceeded(rc, portNumber, error);
}

// The mark stores the target itself and not a mere flag, so it stops matching once COMn is mapped
// elsewhere.
bool MarkSimulated(int portNumber, const std::string& target) {
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, kSimulatedKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key,
                        nullptr) != ERROR_SUCCESS)
        return false;
    const std::wstring wide(target.begin(), target.end());
    const LSTATUS rc = RegSetValueExW(key, ValueName(portNumber).c_str(), 0, REG_SZ,
                                      reinterpret_cast<const BYTE*>(wide.c_str()),
                                      static_cast<DWORD>((wide.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(key);
    return rc == ERROR_SUCCESS;
}

bool IsSimulated(int portNumber, const std::string& target) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kSimulatedKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    const std::string marked = ReadString(key, ValueName(portNumber));
    RegCloseKey(key);
    // Both the mark and the live mapping must equal target, since either may have changed without
    // the other. The empty check matters because an absent mark and an absent mapping both read as
    // empty and would match an empty target.
    return !target.empty() && marked == target && MappedTo(portNumber) == target;
}

std::vector<Mapping> List() {
    std::vector<Mapping> mappings;
    // Asking for each number in turn, both ends included, gives numeric order without a sort and
    // passes over values with other names.
    for (int n = ComRange::kFirst; n <= ComRange::kLast; ++n) {
        const std::string name = MappedTo(n);
        if (!name.empty())
            mappings.push_back({n, name});
    }
    return mappings;
}

} // namespace PortMap
