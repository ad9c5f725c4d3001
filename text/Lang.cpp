// SPDX-License-Identifier: MIT
// The language rule, written once; the systems' look-ups sit beside it, one file each.
#include "Lang.h"

#include <atomic>
#include <cstring>

namespace {

// Reduces locale variables, a Windows language identifier or a typed name to one of two languages,
// and keeps the current one in an atomic that threads can share. ChooseLang only ranks the
// candidates: its result takes effect for look-ups once the caller passes it to SetCurrentLang.
std::atomic<Lang> g_current{Lang::Zh};

bool IsSet(const char* value) {
    return value != nullptr && *value != '\0';
}

// "C", "POSIX" and "C.UTF-8" name no language.
bool IsPlainLocale(const std::string& name) {
    return name == "C" || name == "POSIX" || name.rfind("C.", 0) == 0;
}

} // namespace

Lang CurrentLang() {
    return g_current.load();
}

void SetCurrentLang(Lang lang) {
    g_current.store(lang);
}

std::optional<Lang> ParseLang(const std::string& value) {
    if (value == "zh")
        return Lang::Zh;
    if (value == "en")
        return Lang::En;
    return std::nullopt;
}

const char* LangName(Lang lang) {
    return lang == Lang::En ? "en" : "zh";
}

Lang OtherLang(Lang lang) {
    return lang == Lang::En ? Lang::Zh : Lang::En;
}

Lang LangFromLocale(const LocaleVars& vars) {
    const char* locale = IsSet(vars.lcAll)        ? vars.lcAll
                         : IsSet(vars.lcMessages) ? vars.lcMessages
                         : IsSet(vars.lang)       ? vars.lang
                                                  : nullptr;
    std::string name = locale != nullptr ? locale : "";
    // As gettext does, LANGUAGE counts only when the locale names a language.
    if (IsSet(vars.language) && !name.empty() && !IsPlainLocale(name)) {
        // With LANG=en_US.UTF-8 and LANGUAGE=zh_CN:en the name becomes "zh_CN", so the result is
        // Chinese.
        name = vars.language;
        name = name.substr(0, name.find(':'));
    }
    if (name.empty() || IsPlainLocale(name) || name.rfind("zh", 0) == 0)
        return Lang::Zh;
    return Lang::En;
}

Lang LangFromLanguageId(unsigned short languageId) {
    const unsigned short kChinesePrimary = 0x04; // LANG_CHINESE
    // The low ten bits hold the primary language: 0x0804 gives 0x04, Chinese, while 0x0409 gives
    // 0x09, English.
    return (languageId & 0x3ff) == kChinesePrimary ? Lang::Zh : Lang::En;
}

Lang ChooseLang(std::optional<Lang> commandLine, const char* environment,
                std::optional<Lang> remembered, Lang system) {
    if (commandLine)
        return *commandLine;
    if (environment != nullptr) {
        // A value that ParseLang does not know, an empty one included, is passed over and the
        // remembered choice decides.
        if (const std::optional<Lang> lang = ParseLang(environment))
            return *lang;
    }
    return remembered.value_or(system);
}
