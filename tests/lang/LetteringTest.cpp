// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "lang/Lettering.h"

namespace zindara {
namespace {

TEST(Lettering, TextBecomesFontBytesWithEachLanguagesOwnSubstitutions) {
    struct Case {
        const char* language;
        const char* text;
        std::optional<std::string> shown;
    };
    const Case cases[] = {
        {"en", "SCORE: 100 (LV.3)!", "SCORE: 100 (LV.3)!"},
        {"en",
         "\xC2\xA3"
         "5",
         "\xA3"
         "5"},  // the pound sign is the font's Latin-1 byte
        {"de", "GRÜNE STÜCKE, ÄRGER, ÖL", "GRUENE STUECKE, AERGER, OEL"},
        {"de",
         "STRA\xE1\xBA\x9E"
         "E",
         "STRASSE"},  // capital sharp s
        {"fr", "CRÉÉ PAR, BÊTA, ÇA, ŒUVRE", "CREE PAR, BETA, CA, OEUVRE"},
        {"es", "MÚSICA, GRÁFICOS", "MUSICA, GRAFICOS"},
        {"es", "AÑO", std::nullopt},      // Ñ is a letter of its own
        {"es", "¡HOLA!", std::nullopt},   // no inverted marks in the font
        {"it", "È PIÙ", std::nullopt},    // an accent that carries meaning
        {"de", "CRÉÉ", std::nullopt},     // each language only its own
        {"fr", "L'ÉCRAN", std::nullopt},  // no apostrophe in the font
        {"ru", "УРОВЕНЬ", std::nullopt},
        {"en", "Score", std::nullopt},  // small letters are the fonts' pictures
        {"en", "A\tB", std::nullopt},
        {"en", "\xC3", std::nullopt},          // cut-off UTF-8
        {"en", "\xC0\x80", std::nullopt},      // overlong
        {"en", "\xED\xA0\x80", std::nullopt},  // a surrogate
        {"pt_BR", "NÃO", std::nullopt},
        {"en", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fontText(c.text, c.language), c.shown) << c.language << " " << c.text;
    }
}

TEST(Lettering, MissingLettersAreListedOnceInOrder) {
    EXPECT_EQ(missingLetters("ZÉ ÈÉ'", "it"), (std::vector<char32_t>{0xC9, 0xC8, '\''}));
    EXPECT_EQ(missingLetters("ZÉ ÈÉ", "fr"), std::vector<char32_t>{});
    EXPECT_EQ(missingLetters("\xFF", "en"), std::vector<char32_t>{0xFFFD});
    EXPECT_EQ(missingLetters("ДА", "ru"), (std::vector<char32_t>{0x414, 0x410}));
}

}  // namespace
}  // namespace zindara
