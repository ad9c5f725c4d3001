// SPDX-License-Identifier: MIT
// The language the windows speak, chosen once at start: the command line's --lang, else
// XQ520_LANG, else the choice last made in the window's menu, else the user's interface language.
#pragma once

#include <optional>
#include <string>

enum class Lang { Zh, En };

// The language every look-up of a window's text uses; Chinese until a program chooses.
Lang CurrentLang();
void SetCurrentLang(Lang lang);

// "zh" or "en" (the values of --lang, XQ520_LANG and the remembered choice); nothing otherwise.
std::optional<Lang> ParseLang(const std::string& value);
const char* LangName(Lang lang);
Lang OtherLang(Lang lang);

// The locale variables as the environment holds them; nullptr where unset.
struct LocaleVars {
    const char* language = nullptr; // LANGUAGE: a colon-separated list of preferences
    const char* lcAll = nullptr;
    const char* lcMessages = nullptr;
    const char* lang = nullptr;
};

// A Linux user's interface language: the first set and non-empty of LANGUAGE (its first entry),
// LC_ALL, LC_MESSAGES, LANG. "zh..." is Chinese; so is nothing set, or the C locale (the
// described tool is Chinese); anything else is English.
Lang LangFromLocale(const LocaleVars& vars);

// A Windows user's interface language (GetUserDefaultUILanguage()): Chinese when its primary
// language is.
Lang LangFromLanguageId(unsigned short languageId);

// The decision: the first of these that holds a language.
Lang ChooseLang(std::optional<Lang> commandLine, const char* environment,
                std::optional<Lang> remembered, Lang system);

// The user's interface language on this system. One implementation file per OS.
Lang SystemLang();
