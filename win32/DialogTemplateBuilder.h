// SPDX-License-Identifier: MIT
// A dialog template table of res/ as an in-memory extended dialog template (DLGTEMPLATEEX).
#pragma once

#include "TextConvert.h" // Utf8ToWide: the table's texts are UTF-8

#include "DialogTemplates.h"

#include <string>
#include <vector>

struct DialogFrame {
    unsigned long style;
    unsigned long exStyle;
    unsigned short weight;
    unsigned char charset;
};

// Extra styles for one control, on top of what its table entry says.
struct ControlStyleExtra {
    int id;
    unsigned long style;
};

// The template's words, DWORD-aligned items; pass data() to CreateDialogIndirectParamW.
std::vector<unsigned short> BuildDialogTemplate(const Res::DialogTemplate& table,
                                                const DialogFrame& frame,
                                                const std::vector<ControlStyleExtra>& extras = {},
                                                bool withControls = true);

// The Win32 window style of one control of the table.
unsigned long Win32ControlStyle(const Res::ControlTemplate& control);
