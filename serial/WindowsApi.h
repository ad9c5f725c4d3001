// SPDX-License-Identifier: MIT
// <windows.h> for files that also include SerialPort.h, which defines its own COMMTIMEOUTS,
// MAXDWORD and purge flags under the Windows names: the system's versions get other names here.
#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif

#define COMMTIMEOUTS WIN32_COMMTIMEOUTS
#include <windows.h>
#undef COMMTIMEOUTS
#undef MAXDWORD
#undef PURGE_TXCLEAR
#undef PURGE_RXCLEAR

// The system's purge flags, under names of their own; equal to ours, checked where both are seen.
constexpr DWORD kWin32PurgeTxClear = 0x0004;
constexpr DWORD kWin32PurgeRxClear = 0x0008;
