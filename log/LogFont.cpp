// SPDX-License-Identifier: MIT
// Choosing the log pane's font by the widths of the hex dump's characters.
#include "LogFont.h"

#include "HexDump.h"

#include <QFontDatabase>
#include <QFontMetricsF>

#include <cmath>
#include <cstdint>
#include <string>

QString HexDumpCharacters() {
    uint8_t bytes[256];
    for (int i = 0; i < 256; ++i)
        bytes[i] = static_cast<uint8_t>(i);
    std::wstring dump;
    FormatHexDump(bytes, 256, dump);
    QString characters;
    for (const wchar_t c : dump) {
        const QChar ch(static_cast<char16_t>(c));
        if (c != L'\n' && !characters.contains(ch))
            characters += ch;
    }
    return characters;
}

bool HasUniformDumpWidths(const QFont& font) {
    const QFontMetricsF metrics(font);
    const QString characters = HexDumpCharacters();
    const qreal width = metrics.horizontalAdvance(characters.at(0));
    for (const QChar c : characters)
        if (std::abs(metrics.horizontalAdvance(c) - width) > 0.01)
            return false;
    return width > 0;
}

QFont ChooseLogFont(const QFont& base, const QStringList& candidates) {
    for (const QString& family : candidates) {
        if (family.isEmpty() || !QFontDatabase::hasFamily(family))
            continue;
        QFont font = base;
        font.setFamily(family);
        if (HasUniformDumpWidths(font))
            return font;
    }
    return base;
}

QFont LogPaneFont(const QFont& base) {
    // Monospaced faces draw the Latin-1 letters to fit their cells, where a Song face crowds
    // "¼½¾" or gives them a width of their own; the first two carry Chinese characters too.
    return ChooseLogFont(
        base, {QStringLiteral("WenQuanYi Micro Hei Mono"), QStringLiteral("Noto Sans Mono CJK SC"),
               QStringLiteral("DejaVu Sans Mono"), QStringLiteral("Liberation Mono"),
               QFontDatabase::systemFont(QFontDatabase::FixedFont).family(), base.family()});
}
