// SPDX-License-Identifier: MIT
// The language rule: the locale variables, Windows' language ids, and which source wins.
#include "Lang.h"

#include <gtest/gtest.h>

#include <ostream>

void PrintTo(Lang lang, std::ostream* os) {
    *os << LangName(lang);
}

namespace {

const char* Show(const char* value) {
    return value == nullptr ? "(unset)" : value;
}

TEST(LangTest, LocaleVariablesGiveTheLanguage) {
    struct Case {
        LocaleVars vars; // LANGUAGE, LC_ALL, LC_MESSAGES, LANG
        Lang want;
    };
    const Case cases[] = {
        {{nullptr, nullptr, nullptr, nullptr}, Lang::Zh},
        {{"", "", "", ""}, Lang::Zh},
        {{nullptr, nullptr, nullptr, "zh_CN.UTF-8"}, Lang::Zh},
        {{nullptr, nullptr, nullptr, "zh_TW.UTF-8"}, Lang::Zh},
        {{nullptr, nullptr, nullptr, "en_US.UTF-8"}, Lang::En},
        {{nullptr, nullptr, nullptr, "de_DE.UTF-8"}, Lang::En},
        {{nullptr, nullptr, nullptr, "C"}, Lang::Zh},
        {{nullptr, nullptr, nullptr, "POSIX"}, Lang::Zh},
        {{nullptr, "C.UTF-8", nullptr, "en_US.UTF-8"}, Lang::Zh},
        // The first set and non-empty one counts.
        {{nullptr, "en_GB.UTF-8", "zh_CN.UTF-8", "zh_CN.UTF-8"}, Lang::En},
        {{nullptr, "", "en_GB.UTF-8", "zh_CN.UTF-8"}, Lang::En},
        {{nullptr, nullptr, "zh_CN.UTF-8", "en_US.UTF-8"}, Lang::Zh},
        // LANGUAGE's first entry, over the locale that names a language.
        {{"en_US:zh_CN", nullptr, nullptr, "zh_CN.UTF-8"}, Lang::En},
        {{"zh_CN:en", "de_DE.UTF-8", nullptr, nullptr}, Lang::Zh},
        {{"", nullptr, nullptr, "en_US.UTF-8"}, Lang::En},
        // Not over the C locale, as gettext: the tests' LC_ALL=C.UTF-8 is Chinese whatever the
        // user's LANGUAGE.
        {{"en_US", "C.UTF-8", nullptr, nullptr}, Lang::Zh},
        {{"en_US", nullptr, nullptr, nullptr}, Lang::Zh},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LangFromLocale(c.vars), c.want)
            << "LANGUAGE=" << Show(c.vars.language) << " LC_ALL=" << Show(c.vars.lcAll)
            << " LC_MESSAGES=" << Show(c.vars.lcMessages) << " LANG=" << Show(c.vars.lang);
    }
}

TEST(LangTest, WindowsLanguageIdsGiveTheLanguage) {
    const struct {
        unsigned short id;
        Lang want;
    } cases[] = {{0x0804, Lang::Zh}, {0x0404, Lang::Zh}, {0x0c04, Lang::Zh},
                 {0x0409, Lang::En}, {0x0407, Lang::En}, {0x0411, Lang::En}};
    for (const auto& c : cases)
        EXPECT_EQ(LangFromLanguageId(c.id), c.want) << std::hex << c.id;
}

TEST(LangTest, TheCommandLineThenTheEnvironmentThenTheMemoryThenTheSystem) {
    using L = std::optional<Lang>;
    const struct {
        const char* name;
        L commandLine;
        const char* environment;
        L remembered;
        Lang system;
        Lang want;
    } cases[] = {
        {"system alone", {}, nullptr, {}, Lang::En, Lang::En},
        {"remembered over system", {}, nullptr, Lang::Zh, Lang::En, Lang::Zh},
        {"environment over remembered", {}, "en", Lang::Zh, Lang::Zh, Lang::En},
        {"an unknown environment value passes", {}, "fr", Lang::En, Lang::Zh, Lang::En},
        {"an empty environment value passes", {}, "", {}, Lang::En, Lang::En},
        {"command line over all", Lang::Zh, "en", Lang::En, Lang::En, Lang::Zh},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ChooseLang(c.commandLine, c.environment, c.remembered, c.system), c.want)
            << c.name;
}

TEST(LangTest, NamesReadBack) {
    for (const Lang lang : {Lang::Zh, Lang::En}) {
        EXPECT_EQ(ParseLang(LangName(lang)), lang);
        EXPECT_NE(OtherLang(lang), lang);
    }
    for (const char* wrong : {"", "ZH", "zh_CN", "english", "en "})
        EXPECT_EQ(ParseLang(wrong), std::nullopt) << wrong;
}

} // namespace
