// SPDX-License-Identifier: MIT
// A temporary folder removed with everything in it when the object goes, and a scoped
// XDG_CONFIG_HOME pointing at one, so tests never touch the user's port mapping.
#pragma once

#include <string>

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
};

// Sets XDG_CONFIG_HOME to a fresh temporary folder for its lifetime; MapCom links COMn there.
class ScopedConfigHome {
public:
    ScopedConfigHome();
    ~ScopedConfigHome();
    const std::string& Path() const { return m_dir.Path(); }
    // Links COMn to device in the ports folder, replacing an older link.
    void MapCom(int portNumber, const std::string& device) const;

private:
    TempDir m_dir;
    std::string m_old;
    bool m_hadOld = false;
};
