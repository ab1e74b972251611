// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "lang/Lettering.h"

namespace zindara {
namespace {

// The font byte of an extra letter.
std::string extra(char32_t c) {
    for (std::size_t k = 0; k < kExtraLetters.size(); ++k) {
        if (kExtraLetters[k].letter == c) {
            return std::string(1, static_cast<char>(extraLetterByte(k)));
        }
    }
    ADD_FAILURE() << "no extra letter U+" << std::hex << static_cast<unsigned>(c);
    return {};
}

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
        {"de", "GRÜNE ÖL", "GR" + extra(U'Ü') + "NE " + extra(U'Ö') + "L"},
        {"de",
         "STRA\xE1\xBA\x9E"
         "E",
         "STRASSE"},  // capital sharp s
        {"de", "STRAßE", "STRASSE"},
        {"fr", "L'ÉCRAN", "L" + extra('\'') + extra(U'É') + "CRAN"},
        {"es", "¡AÑO!", extra(U'¡') + "A" + extra(U'Ñ') + "O!"},
        {"pl", "ŻÓŁW", extra(U'Ż') + extra(U'Ó') + extra(U'Ł') + "W"},
        // Cyrillic look-alikes take their Latin twin's glyph, the others their own.
        {"ru", "ЁЖ ТОК", extra(U'Ë') + extra(U'Ж') + " TOK"},
        {"uk", "ЇЖІҐЄ", extra(U'Ï') + extra(U'Ж') + "I" + extra(U'Ґ') + extra(U'Є')},
        {"en", "Score", std::nullopt},  // small letters are the fonts' pictures
        {"ru", "ё", std::nullopt},
        {"en", "A\tB", std::nullopt},
        {"en", "Ǻ", std::nullopt},             // a letter no catalogue needs
        {"en", "\xC3", std::nullopt},          // cut-off UTF-8
        {"en", "\xC0\x80", std::nullopt},      // overlong
        {"en", "\xED\xA0\x80", std::nullopt},  // a surrogate
        {"en", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fontText(c.text, c.language), c.shown) << c.language << " " << c.text;
    }
}

// The extra letters' bytes never collide with each other or with a font's own characters (the
// 57 common ones and the lower-case picture glyphs), so English text draws as it always has.
TEST(Lettering, ExtraLettersHaveBytesOfTheirOwn) {
    const std::string charset = extraLettersCharset();
    ASSERT_EQ(charset.size(), kExtraLetters.size());
    std::set<unsigned char> seen;
    for (const char c : charset) {
        const auto byte = static_cast<unsigned char>(c);
        EXPECT_GE(byte, 0x80);
        EXPECT_NE(byte, 0xA3);
        EXPECT_TRUE(seen.insert(byte).second) << static_cast<int>(byte);
    }
    for (const ExtraLetter& letter : kExtraLetters) {
        EXPECT_TRUE(fontHasLetter(letter.letter));
        EXPECT_TRUE(letter.cell == 0 || (letter.cell >= 'A' && letter.cell <= 'Z'));
    }
}

TEST(Lettering, MissingLettersAreListedOnceInOrder) {
    EXPECT_EQ(missingLetters("ZÉ ǺÉǻǺ", "it"), (std::vector<char32_t>{0x1FA, 0x1FB}));
    EXPECT_EQ(missingLetters("ZÉ ÈÉ", "fr"), std::vector<char32_t>{});
    EXPECT_EQ(missingLetters("\xFF", "en"), std::vector<char32_t>{0xFFFD});
    EXPECT_EQ(missingLetters("ДА", "ru"), std::vector<char32_t>{});
}

}  // namespace
}  // namespace zindara
