// SPDX-License-Identifier: MIT
// The log pane's font: one with a single width for every character a hex dump can show, so the
// dump's columns line up.
#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

// Every character that FormatHexDump writes for some byte (all 256 of them), line feeds aside.
QString HexDumpCharacters();

// Whether all of HexDumpCharacters() have one advance in font.
bool HasUniformDumpWidths(const QFont& font);

// The first installed family of candidates that, at base's size, passes HasUniformDumpWidths;
// base itself when none does.
QFont ChooseLogFont(const QFont& base, const QStringList& candidates);

// For the log pane, at base's size: a monospaced face that passes, preferring those with Chinese
// characters of their own (other faces leave Chinese log text to a CJK face); base's own family
// where no such face is installed.
QFont LogPaneFont(const QFont& base);
