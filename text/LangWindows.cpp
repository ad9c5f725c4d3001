// SPDX-License-Identifier: MIT
// The user's interface language as Windows holds it.
#include "Lang.h"

#include <windows.h>

Lang SystemLang() {
    return LangFromLanguageId(GetUserDefaultUILanguage());
}
