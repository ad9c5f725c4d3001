// SPDX-License-Identifier: MIT
// The disk folder on Windows: names as on Linux, plus what Windows would read into a name (a
// stream after ":", characters it does not allow, a trailing dot or space); paths in the \\?\ form,
// so device names such as CON are plain file names; links and junctions refused, never followed.
#include <windows.h>

#include "DiskFolder.h"
#include "TextConvert.h"

#include <fcntl.h>
#include <filesystem>
#include <io.h>
#include <system_error>

namespace xq520sim {

namespace {

bool WindowsAllows(const std::string& leaf) {
    for (const char c : leaf)
        if (c == ':' || c == '<' || c == '>' || c == '"' || c == '|' || c == '?' || c == '*')
            return false;
    return leaf.back() != '.' && leaf.back() != ' ';
}

} // namespace

DiskFolder::DiskFolder(const std::string& path) : m_path(path) {
    std::error_code ec;
    if (!std::filesystem::is_directory(std::filesystem::u8path(path), ec))
        throw std::system_error(ec ? ec : std::make_error_code(std::errc::not_a_directory), path);
}

DiskFolder::~DiskFolder() = default;

DiskFolder::OpenResult DiskFolder::Open(const std::string& received, bool create, int& fd) const {
    std::string leaf;
    if (!LeafName(received, leaf) || !WindowsAllows(leaf))
        return OpenResult::Refused;
    const std::wstring folder =
        std::filesystem::absolute(std::filesystem::u8path(m_path)).wstring();
    const std::wstring path = L"\\\\?\\" + folder + L"\\" + NarrowToWide(leaf);
    const HANDLE h = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ,
                                 nullptr, create ? OPEN_ALWAYS : OPEN_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        switch (GetLastError()) {
        case ERROR_FILE_NOT_FOUND:
            return create ? OpenResult::Failed : OpenResult::NotFound;
        case ERROR_ACCESS_DENIED:
        case ERROR_INVALID_NAME:
        case ERROR_FILENAME_EXCED_RANGE:
        case ERROR_DIRECTORY:
            return OpenResult::Refused;
        default:
            return OpenResult::Failed;
        }
    }
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(h, &info) ||
        (info.dwFileAttributes &
         (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) != 0) {
        CloseHandle(h);
        return OpenResult::Refused;
    }
    if (create && !SetEndOfFile(h)) {
        CloseHandle(h);
        return OpenResult::Failed;
    }
    const int f = _open_osfhandle(reinterpret_cast<intptr_t>(h), _O_RDWR | _O_BINARY);
    if (f < 0) {
        CloseHandle(h);
        return OpenResult::Failed;
    }
    fd = f;
    return OpenResult::Opened;
}

} // namespace xq520sim
