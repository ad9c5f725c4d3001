// SPDX-License-Identifier: MIT
// Run-time lookups of user32's per-monitor DPI functions.
#include "Dpi.h"

namespace {

// Returns nullptr where the export doesn't exist, so callers must test before calling. The
// compiler can't check Function against the real export: signature and calling convention must
// match by hand.
template <class Function> Function User32(const char* name) {
    HMODULE user32 = GetModuleHandleW(L"user32.dll");
    return user32 != nullptr
               ? reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(user32, name)))
               : nullptr;
}

UINT SystemDpi() {
    HDC screen = GetDC(nullptr);
    const int dpi = screen != nullptr ? GetDeviceCaps(screen, LOGPIXELSY) : 0;
    if (screen != nullptr)
        ReleaseDC(nullptr, screen);
    // The result is above 0 in every case, which lets Metric divide by it.
    return dpi > 0 ? static_cast<UINT>(dpi) : Dpi::kDefault;
}

} // namespace

UINT Dpi::OfWindow(HWND window) {
    // Looked up once, on the first call; a missing function is remembered too.
    static const auto forWindow = User32<UINT(WINAPI*)(HWND)>("GetDpiForWindow");
    const UINT dpi = forWindow != nullptr ? forWindow(window) : 0;
    // GetDpiForWindow gives 0 for an invalid window, which also ends in the system DPI.
    return dpi != 0 ? dpi : SystemDpi();
}

int Dpi::Metric(int index, UINT dpi) {
    static const auto forDpi = User32<int(WINAPI*)(int, UINT)>("GetSystemMetricsForDpi");
    if (forDpi != nullptr)
        return forDpi(index, dpi);
    // Scales from the system DPI: 16 pixels at 96 become 24 at 144.
    return MulDiv(GetSystemMetrics(index), static_cast<int>(dpi), static_cast<int>(SystemDpi()));
}

SIZE Dpi::WindowSize(SIZE client, DWORD style, DWORD exStyle, UINT dpi) {
    static const auto forDpi =
        User32<BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT)>("AdjustWindowRectExForDpi");
    // The adjustment moves left and top below 0, so the size is a difference: a 300-wide client
    // with 8-pixel borders spans -8 to 308, giving 316.
    RECT r{0, 0, client.cx, client.cy};
    if (forDpi == nullptr || !forDpi(&r, style, FALSE, exStyle, dpi))
        AdjustWindowRectEx(&r, style, FALSE, exStyle);
    return SIZE{r.right - r.left, r.bottom - r.top};
}

void Dpi::TakeOverDialogScaling(HWND dialog) {
    // DDC_DISABLE_ALL: no font change, no resize, no re-layout by the dialog manager.
    static const auto behaviour =
        User32<BOOL(WINAPI*)(HWND, int, int)>("SetDialogDpiChangeBehavior");
    if (behaviour != nullptr)
        behaviour(dialog, 1, 1);
}

// Loaded without LR_SHARED, so the caller owns the icon and must call DestroyIcon; nullptr if
// loading fails.
HICON Dpi::LoadIconAt(HINSTANCE instance, int resource, int metric, UINT dpi) {
    const int size = Metric(metric, dpi);
    return static_cast<HICON>(
        LoadImageW(instance, MAKEINTRESOURCEW(resource), IMAGE_ICON, size, size, 0));
}
