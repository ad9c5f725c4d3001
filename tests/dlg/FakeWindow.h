// SPDX-License-Identifier: MIT
// A window for the dialog's behaviour without any toolkit: items as texts, and a record of every
// box, log append, focus move, title and lamp.
#pragma once

#include "DlgWindow.h"

#include <map>
#include <set>
#include <string>
#include <vector>

class FakeWindow : public CDlgWindow {
public:
    // The log as one text, each stamp written as "|".
    std::wstring log;
    std::vector<std::wstring> boxes;
    // The items' texts and the focus as they were while each box was up.
    std::vector<std::map<int, std::wstring>> itemsAtBox;
    std::vector<int> focusAtBox;
    std::map<int, std::wstring> items;
    std::set<int> disabled;
    int focus = 0;
    std::wstring title;
    int lamp = -1; // -1 never set, 0 dark, 1 lit
    int selection = 0;
    std::filesystem::path logFileAnswer; // what the save dialog gives; empty: cancelled
    int logFileAsked = 0;

    std::wstring ItemText(int id) const override {
        const auto it = items.find(id);
        return it != items.end() ? it->second : std::wstring();
    }
    void SetItemText(int id, const std::wstring& text) override { items[id] = text; }
    void FocusItem(int id) override { focus = id; }
    void EnableItem(int id, bool enable) override {
        if (enable)
            disabled.erase(id);
        else
            disabled.insert(id);
    }
    void AppMessageBox(const std::wstring& text) override {
        boxes.push_back(text);
        itemsAtBox.push_back(items);
        focusAtBox.push_back(focus);
    }
    std::wstring AppendLogStamp() override {
        log += L'|';
        return L"|";
    }
    void AppendLogText(const std::wstring& text) override { log += text; }
    void ClearLog() override { log.clear(); }
    void SetTitle(const std::wstring& text) override { title = text; }
    void SetLamp(bool lit) override { lamp = lit ? 1 : 0; }
    int PortSelection() const override { return selection; }
    std::filesystem::path AskLogFile() override {
        ++logFileAsked;
        return logFileAnswer;
    }
};
