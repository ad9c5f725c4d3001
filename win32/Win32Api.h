// SPDX-License-Identifier: MIT
// <windows.h> and the common controls for the Win32 window, through the serial layer's own
// include, which keeps its COMMTIMEOUTS and purge flags apart from the system's.
#pragma once

#include "WindowsApi.h"

#include <commctrl.h>
#include <richedit.h>
