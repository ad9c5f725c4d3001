// SPDX-License-Identifier: MIT
// xq520-soak-win: the soak's schedule (SoakCore.h) on the Win32 window, xq520dbg.exe
// (XQ520_DBG_EXE), driven from this process through window messages as a user's clicks, typing
// and pastes reach it.
//   xq520-soak-win --seed S --seconds N --com C --disk DIR --control DIR
#include "SoakCore.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

// Runs the program under test as a child process and plays the user for a Soak::Driver, which
// calls the Soak::Window methods implemented here. The constructor starts the child and finds its
// main dialog, and main checks Started() before handing the window over. Actions reach the
// controls as window messages, bounded in time when sent and posted where a modal box may follow.
// Results are read back from control texts, enabled states, the title and one registry value. The
// destructor closes the child, by force if it does not end in time.
std::wstring Wide(const std::string& text) {
    const int n = MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, nullptr, 0);
    std::wstring out(static_cast<std::size_t>(n > 0 ? n : 1), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, &out[0], n);
    // A length of -1 makes the system count the terminating zero, which is dropped here. When
    // nothing converts, the single placeholder character goes instead and the result is empty.
    out.resize(out.size() - 1);
    return out;
}

// Polls every 10 ms. The last call after the deadline catches a condition that came true during
// the final sleep, and with ms at 0 it is the only check.
template <class Done> bool WaitFor(Done done, int ms) {
    const long long end = Soak::NowMs() + ms;
    while (Soak::NowMs() < end) {
        if (done())
            return true;
        Sleep(10);
    }
    return done();
}

class Win32Window : public Soak::Window {
public:
    Win32Window() {
        const char* exe = std::getenv("XQ520_DBG_EXE");
        // The quotes keep a path with spaces in one piece. CreateProcessW may write into its
        // command line, so it gets this string's own buffer and not a literal.
        std::wstring command = L"\"" + Wide(exe != nullptr ? exe : "xq520dbg.exe") + L"\"";
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        if (!CreateProcessW(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                            &startup, &m_process))
            return;
        WaitFor(
            [this] {
                // #32770 is the class of every standard dialog on the desktop, so the class alone
                // proves nothing. The match must also belong to the child, have no owner, be
                // visible and contain the log control.
                for (HWND w = FindWindowExW(nullptr, nullptr, L"#32770", nullptr); w != nullptr;
                     w = FindWindowExW(nullptr, w, L"#32770", nullptr)) {
                    DWORD pid = 0;
                    GetWindowThreadProcessId(w, &pid);
                    if (pid == m_process.dwProcessId && GetWindow(w, GW_OWNER) == nullptr &&
                        IsWindowVisible(w) && GetDlgItem(w, DlgId::kLog) != nullptr)
                        m_dialog = w;
                }
                return m_dialog != nullptr;
            },
            30000);
        m_thread = GetWindowThreadProcessId(m_dialog, nullptr);
    }
    ~Win32Window() override {
        if (m_process.hProcess == nullptr)
            return;
        if (IsWindow(m_dialog))
            PostMessageW(m_dialog, WM_CLOSE, 0, 0);
        // WM_CLOSE lets the program shut down by itself; after 20 seconds it is ended by force, so
        // no child outlives the run.
        if (WaitForSingleObject(m_process.hProcess, 20000) != WAIT_OBJECT_0)
            TerminateProcess(m_process.hProcess, 1);
        CloseHandle(m_process.hThread);
        CloseHandle(m_process.hProcess);
    }
    bool Started() const { return m_dialog != nullptr; }

    // Sent from a thread of its own, which returns when the handler has run; the boxes the
    // press opens are closed from here meanwhile.
    bool Press(int id) override {
        HWND button = GetDlgItem(m_dialog, id);
        // A disabled button is not clicked and counts as a quiet press, since no box can come of
        // it.
        if (!IsWindowEnabled(button))
            return true;
        std::atomic<bool> done{false};
        std::thread click([&] {
            DWORD_PTR result = 0;
            // When the time limit passes, the call returns and done is set all the same, so a
            // handler that hangs cannot keep the loop below waiting for it.
            SendMessageTimeoutW(button, BM_CLICK, 0, 0, SMTO_NORMAL, Soak::kPressBoundMs + 10000,
                                &result);
            done = true;
        });
        bool quiet = true;
        while (!done) {
            if (HWND box = OpenBox()) {
                quiet = false;
                PostMessageW(box, WM_COMMAND, IDOK, 0);
                // Waiting for the box to vanish keeps the next pass from answering the same box
                // twice. After 5 seconds the loop looks again and posts another OK if it is still
                // there.
                WaitFor([box] { return !IsWindow(box); }, 5000);
            }
            Sleep(10);
        }
        // The thread uses done and button by reference, so it must end before they go out of
        // scope.
        click.join();
        return quiet;
    }

    void Type(int id, const std::wstring& typed, bool paste) override {
        // Enter in a multi-line edit gives CR LF.
        std::wstring text;
        for (wchar_t c : typed)
            text += c == L'\n' ? std::wstring(L"\r\n") : std::wstring(1, c);
        HWND field = GetDlgItem(m_dialog, id);
        // 0 to -1 selects the whole content, so the paste or replacement below takes the place of
        // the old text.
        Send(field, EM_SETSEL, 0, -1);
        if (paste && OpenClipboard(nullptr)) {
            EmptyClipboard();
            // CF_UNICODETEXT ends with a zero character, which has to be counted: "ab" takes (2 +
            // 1) * 2 = 6 bytes.
            const std::size_t size = (text.size() + 1) * sizeof(wchar_t);
            if (HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, size)) {
                std::memcpy(GlobalLock(memory), text.c_str(), size);
                GlobalUnlock(memory);
                // Once accepted, the memory belongs to the system; it is freed here only when the
                // clipboard refuses it.
                if (!SetClipboardData(CF_UNICODETEXT, memory))
                    GlobalFree(memory);
            }
            // The clipboard must be closed before WM_PASTE, because the edit control opens it in
            // the other process.
            CloseClipboard();
            Send(field, WM_PASTE, 0, 0);
        } else {
            Send(field, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text.c_str()));
        }
    }

    std::wstring Text(int id) override {
        HWND item = GetDlgItem(m_dialog, id);
        const DWORD_PTR length = Send(item, WM_GETTEXTLENGTH, 0, 0);
        std::vector<wchar_t> buffer(length + 2);
        const DWORD_PTR n =
            Send(item, WM_GETTEXT, buffer.size(), reinterpret_cast<LPARAM>(buffer.data()));
        // The cap keeps the copy inside the buffer: for a length of 5 the buffer holds 7
        // characters and at most 6 are taken.
        return std::wstring(buffer.data(), std::min<std::size_t>(n, length + 1));
    }

    bool PortOpen() override {
        return IsWindowEnabled(GetDlgItem(m_dialog, DlgId::kVersionButton)) != FALSE;
    }

    // The list index counts from zero, so COM1 is entry 0; the list must hold the ports in number
    // order from COM1.
    void Select(int com) override {
        Send(GetDlgItem(m_dialog, DlgId::kPortList), CB_SETCURSEL, com - 1, 0);
    }

    // The field's text already holds CR LF; the program sends it in the ANSI code page.
    std::string SentBytes(const std::wstring& fieldText) override {
        const int n = static_cast<int>(fieldText.size());
        const int length =
            WideCharToMultiByte(CP_ACP, 0, fieldText.data(), n, nullptr, 0, nullptr, nullptr);
        std::string out(static_cast<std::size_t>(length > 0 ? length : 0), '\0');
        if (length > 0)
            WideCharToMultiByte(CP_ACP, 0, fieldText.data(), n, &out[0], length, nullptr, nullptr);
        return out;
    }

    // The schedule's valid names are ASCII.
    std::string DiskName(const std::wstring& name) override {
        std::string file;
        for (wchar_t c : name)
            file += static_cast<char>(c);
        if (!file.empty() && (file[0] == '/' || file[0] == '\\'))
            file.erase(0, 1);
        return file;
    }

    // Through the system menu, as a user does: the line view's item (until the registry says it
    // is on), then the log file's, its name typed into the save dialog.
    bool StartWorkbench(const std::string& logFile) override {
        for (int i = 0; i < 2 && ShowBytesSetting() != L"1"; ++i)
            Send(m_dialog, WM_SYSCOMMAND, kShowBytesCommand, 0);
        // Posted, not sent: the save dialog is modal, and a sent message would not return until
        // that dialog closed.
        PostMessageW(m_dialog, WM_SYSCOMMAND, kLogFileCommand, 0);
        HWND ask = nullptr;
        if (!WaitFor([&] { return (ask = OpenBox()) != nullptr; }, 10000))
            return false;
        // The Explorer dialog's file name combo box (its edit), or the old dialog's edit.
        HWND name = GetDlgItem(ask, 0x047C);
        if (HWND edit = name != nullptr ? FindWindowExW(name, nullptr, L"Edit", nullptr) : nullptr)
            name = edit;
        if (name == nullptr)
            name = GetDlgItem(ask, 0x0480);
        std::wstring path = Wide(logFile);
        std::replace(path.begin(), path.end(), L'/', L'\\'); // as the dialog takes a path

        Send(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(path.c_str()));
        PostMessageW(ask, WM_COMMAND, IDOK, 0);
        // Without a separator find_last_of gives npos, and npos + 1 wraps to 0, so the whole path
        // is the leaf.
        const std::wstring leaf = path.substr(path.find_last_of(L"\\/") + 1);

        return WaitFor(
                   [&] {
                       // A title ending in the file's name is taken as the sign that logging has
                       // begun.
                       const std::wstring title = Title();
                       return title.size() > leaf.size() &&
                              title.compare(title.size() - leaf.size(), leaf.size(), leaf) == 0;
                   },
                   10000) &&
               ShowBytesSetting() == L"1";
    }

private:
    // The main dialog's system menu commands (win32/MainDialog.h).
    static constexpr WPARAM kShowBytesCommand = 0x0020;
    static constexpr WPARAM kLogFileCommand = 0x0030;

    // A missing value, or one too long for the buffer, reads as empty and so counts as not
    // switched on.
    static std::wstring ShowBytesSetting() {
        wchar_t data[16] = {};
        DWORD size = sizeof data;
        if (RegGetValueW(HKEY_CURRENT_USER, L"Software\\xq520dbg", L"ShowBytes", RRF_RT_REG_SZ,
                         nullptr, data, &size) != ERROR_SUCCESS)
            return L"";
        return data;
    }

    std::wstring Title() {
        wchar_t title[512] = {};
        Send(m_dialog, WM_GETTEXT, 512, reinterpret_cast<LPARAM>(title));
        return title;
    }

    // A timeout gives 0, which callers cannot tell from a real answer of 0.
    DWORD_PTR Send(HWND window, UINT message, WPARAM w, LPARAM l) {
        DWORD_PTR result = 0;
        SendMessageTimeoutW(window, message, w, l, SMTO_NORMAL, Soak::kPressBoundMs, &result);
        return result;
    }

    // The main dialog has the same class but no owner, so the owner test leaves it out. Returning
    // FALSE stops at the first match.
    HWND OpenBox() const {
        HWND found = nullptr;
        EnumThreadWindows(
            m_thread,
            [](HWND window, LPARAM param) {
                wchar_t name[16] = {};
                GetClassNameW(window, name, 16);
                if (std::wstring(name) == L"#32770" && IsWindowVisible(window) &&
                    GetWindow(window, GW_OWNER) != nullptr) {
                    *reinterpret_cast<HWND*>(param) = window;
                    return FALSE;
                }
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&found));
        return found;
    }

    PROCESS_INFORMATION m_process{};
    HWND m_dialog = nullptr;
    DWORD m_thread = 0;
};

} // namespace

int main(int argc, char** argv) {
    Soak::Options options;
    // Zero or more is an exit code to return at once; a negative value means the run goes on.
    if (const int early = Soak::ReadOptions(argc, argv, options, "xq520-soak-win"); early >= 0)
        return early;
    Soak::StartWatchdog("soak-win", options.seed);
    Win32Window window;
    if (!window.Started()) {
        std::puts("soak-win: FAILED: xq520dbg.exe showed no window");
        return 1;
    }
    return Soak::Driver(options, window, "soak-win").Run();
}
