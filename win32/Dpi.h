// SPDX-License-Identifier: MIT
// The DPI a window is shown at, and the sizes that follow from it. The per-monitor functions
// exist from Windows 10 on: they are looked up at run time, with the system DPI as the fall-back.
#pragma once

#include "Win32Api.h"

namespace Dpi {

constexpr UINT kDefault = 96;

UINT OfWindow(HWND window);
// GetSystemMetrics as it would be at dpi.
int Metric(int index, UINT dpi);
// The window rectangle around a client rectangle of that size at dpi.
SIZE WindowSize(SIZE client, DWORD style, DWORD exStyle, UINT dpi);
// Stops the system's own re-layout of a dialog on a DPI change (the dialog does its own).
void TakeOverDialogScaling(HWND dialog);
// An icon of the resource at the size the metric (SM_CXICON, SM_CXSMICON) has at dpi.
HICON LoadIconAt(HINSTANCE instance, int resource, int metric, UINT dpi);

} // namespace Dpi
