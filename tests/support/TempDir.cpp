// SPDX-License-Identifier: MIT
// Temporary folders for tests.
#include "TempDir.h"

#include "PortMap.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <unistd.h>

namespace fs = std::filesystem;

TempDir::TempDir() {
    std::string pattern = (fs::temp_directory_path() / "xq520test.XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("mkdtemp failed");
    m_path = pattern;
}

TempDir::~TempDir() {
    std::error_code ec;
    fs::remove_all(m_path, ec);
}

ScopedConfigHome::ScopedConfigHome() {
    if (const char* old = std::getenv("XDG_CONFIG_HOME")) {
        m_old = old;
        m_hadOld = true;
    }
    setenv("XDG_CONFIG_HOME", m_dir.Path().c_str(), 1);
}

ScopedConfigHome::~ScopedConfigHome() {
    if (m_hadOld)
        setenv("XDG_CONFIG_HOME", m_old.c_str(), 1);
    else
        unsetenv("XDG_CONFIG_HOME");
}

void ScopedConfigHome::MapCom(int portNumber, const std::string& device) const {
    const fs::path link = PortMap::EntryLocation(portNumber);
    fs::create_directories(link.parent_path());
    std::error_code ec;
    fs::remove(link, ec);
    fs::create_symlink(device, link);
}
