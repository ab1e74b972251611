// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "lang/Language.h"

namespace zindara {
namespace {

const std::vector<std::string> kAvailable = {"en", "de", "fr", "pt_BR", "uk"};

TEST(Language, TheDesktopsVariablesChooseAsGettextDoes) {
    struct Case {
        LocaleEnvironment env;
        const char* chosen;
    };
    const Case cases[] = {
        {{}, "en"},                                          // nothing set: the C locale
        {{"", "", "", "de_DE.UTF-8"}, "de"},                 // LANG
        {{"", "", "fr_FR.UTF-8", "de_DE.UTF-8"}, "fr"},      // LC_MESSAGES before LANG
        {{"", "de_AT.UTF-8@euro", "fr_FR", "uk_UA"}, "de"},  // LC_ALL first, region fallback
        {{"fr:de", "", "", "de_DE.UTF-8"}, "fr"},            // LANGUAGE before the locale
        {{"sv:nn:de", "", "", "fr_FR.UTF-8"}, "de"},         // its first available entry
        {{"sv:nn", "", "", "fr_FR.UTF-8"}, "fr"},            // none: the locale
        {{"de", "", "", ""}, "en"},                          // LANGUAGE ignored in the C locale
        {{"de", "C", "", "fr_FR"}, "en"},                    // ... and so it is with LC_ALL=C
        {{"", "POSIX", "", "de_DE"}, "en"},
        {{"", "C.UTF-8", "", "de_DE"}, "en"},
        {{"", "", "", "pt_BR.UTF-8"}, "pt_BR"},
        {{"", "", "", "pt_PT.UTF-8"}, "pt_BR"},  // the only Portuguese there is
        {{"", "", "", "pt"}, "pt_BR"},
        {{"", "", "", "sv_SE.UTF-8"}, "en"},  // a language the game lacks
        {{"", "", "", "en_GB.UTF-8"}, "en"},
        {{"en_US:de", "", "", "de_DE.UTF-8"}, "en"},  // English asked for first
        {{"::de:", "", "", "fr_FR"}, "de"},           // empty entries skipped
        {{"", "", "", "uk_UA.KOI8-U"}, "uk"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(chooseDesktopLanguage(c.env, kAvailable), c.chosen)
            << "LANGUAGE=" << c.env.language << " LC_ALL=" << c.env.lcAll
            << " LC_MESSAGES=" << c.env.lcMessages << " LANG=" << c.env.lang;
    }
}

TEST(Language, TheBrowsersListChoosesItsFirstAvailableLanguage) {
    struct Case {
        std::vector<std::string> preferences;
        const char* chosen;
    };
    const Case cases[] = {
        {{}, "en"},
        {{"de-DE", "en-US"}, "de"},
        {{"pt-BR"}, "pt_BR"},
        {{"pt-pt", "fr"}, "pt_BR"},
        {{"sv", "nb", "fr-CA"}, "fr"},
        {{"en-US", "de"}, "en"},
        {{"zh-Hant-TW", "ja"}, "en"},
        {{"", "DE"}, "de"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(chooseListedLanguage(c.preferences, kAvailable), c.chosen)
            << (c.preferences.empty() ? "(none)" : c.preferences.front());
    }
}

TEST(Language, EnglishAndEveryShippedLanguageAreAvailable) {
    const std::vector<std::string> available = availableLanguages();
    ASSERT_FALSE(available.empty());
    EXPECT_EQ(available.front(), "en");
    for (const char* code : {"de", "fr", "es", "it", "pt_BR", "nl", "pl", "ru", "uk", "id"}) {
        EXPECT_NE(std::find(available.begin(), available.end(), code), available.end()) << code;
    }
}

}  // namespace
}  // namespace zindara
