// SPDX-License-Identifier: MIT
// <windows.h> and the common controls for the Win32 window.
#pragma once

#include <windows.h>

#include <commctrl.h>
#include <richedit.h>
