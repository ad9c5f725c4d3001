// SPDX-License-Identifier: MIT
// The user's interface language from the locale variables.
#include "Lang.h"

#include <cstdlib>

Lang SystemLang() {
    LocaleVars vars;
    vars.language = std::getenv("LANGUAGE");
    vars.lcAll = std::getenv("LC_ALL");
    vars.lcMessages = std::getenv("LC_MESSAGES");
    vars.lang = std::getenv("LANG");
    return LangFromLocale(vars);
}
