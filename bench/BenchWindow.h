// SPDX-License-Identifier: MIT
// A window for the benchmarks that drive the window's behaviour without a toolkit: its fields
// hold what is set, boxes are counted, and the log keeps its last text only, so that the pane's
// own cost stays out of the figures.
#pragma once

#include "DlgWindow.h"

#include <filesystem>
#include <map>
#include <string>

class BenchWindow : public CDlgWindow {
public:
    explicit BenchWindow(int com) : m_com(com) {}

    std::map<int, std::wstring> items;
    std::wstring log; // the last text appended
    int boxes = 0;

    std::wstring ItemText(int id) const override {
        const auto it = items.find(id);
        return it != items.end() ? it->second : std::wstring();
    }
    void SetItemText(int id, const std::wstring& text) override { items[id] = text; }
    void FocusItem(int) override {}
    void EnableItem(int, bool) override {}
    void AppMessageBox(const std::wstring&) override { ++boxes; }
    std::wstring AppendLogStamp() override { return L"12:00:00\t"; }
    void AppendLogText(const std::wstring& text) override { log = text; }
    void ClearLog() override {}
    void SetTitle(const std::wstring&) override {}
    void SetLamp(bool) override {}
    int PortSelection() const override { return m_com - 1; }
    std::filesystem::path AskLogFile() override { return {}; }

private:
    int m_com;
};
