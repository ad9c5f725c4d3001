// SPDX-License-Identifier: MIT
// Files as the end-to-end tests compare them: read and written whole, and data that holds every
// byte value.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

inline std::vector<uint8_t> FileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// A file's size; 0 while it is not there.
inline uintmax_t SizeOf(const std::filesystem::path& path) {
    std::error_code e;
    const uintmax_t size = std::filesystem::file_size(path, e);
    return e ? 0 : size;
}

// The size of the one file in folder whose name holds part; 0 while there is none.
inline uintmax_t SizeOfFileLike(const std::filesystem::path& folder, const std::string& part);

inline void WriteFile(const std::filesystem::path& path, const std::vector<uint8_t>& data) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(data.data()),
              static_cast<std::streamsize>(data.size()));
}

// Every byte value in each run of 256 for an odd step (i * step then walks all residues), shifted
// by one each run so that the data does not repeat every 256 bytes; seed tells files of one size
// apart.
inline std::vector<uint8_t> Pattern(std::size_t size, unsigned step, unsigned seed = 0) {
    std::vector<uint8_t> data(size);
    for (std::size_t i = 0; i < size; ++i)
        data[i] = static_cast<uint8_t>(i * step + i / 256 + seed);
    return data;
}

// The names of the files in folder that hold part (a program's temporary files, say).
inline std::vector<std::string> FilesLike(const std::filesystem::path& folder,
                                          const std::string& part) {
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().filename().string().find(part) != std::string::npos)
            found.push_back(entry.path().filename().string());
    return found;
}

inline uintmax_t SizeOfFileLike(const std::filesystem::path& folder, const std::string& part) {
    const std::vector<std::string> found = FilesLike(folder, part);
    return found.size() == 1 ? SizeOf(folder / found[0]) : 0;
}
