// SPDX-License-Identifier: GPL-3.0-or-later
// Checks of the committed pictures (resources/bitmap/ID.png) against what the game expects of them:
// sizes, font markers and glyph tables, key colour hygiene, the hit areas drawn on the dialogs, the
// menu captions at every place they are shown, and that the drawing tool reproduces the files
// byte for byte.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "frontend/MenuButtonSet.h"
#include "lang/Catalogue.h"
#include "lang/Lettering.h"
#include "platform/Picture.h"
#include "platform/PngCodec.h"
// Last: its N_ is a macro.
#include "tools/pictures/Words.h"

namespace {

namespace fs = std::filesystem;
using zindara::Pixel;
using zindara::Surface;

// Both are 5-6-5 colours. The key has full red and blue with no green (31, 0, 31) and stands for
// transparent, while the marker is pure red (31, 0, 0) and ends a glyph in a font's top row.
constexpr Pixel kKey = 0xF81F;
constexpr Pixel kMarker = 0xF800;

fs::path bitmapDir() {
    return fs::path(ZINDARA_SOURCE_DIR) / "resources" / "bitmap";
}

// A file that cannot be opened gives an empty vector and no error, so callers notice it only
// through what they do with the bytes.
std::vector<std::uint8_t> readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in),
                                     std::istreambuf_iterator<char>());
}

// Decodes the picture afresh on each call and hands it to the caller. The result can be null, so
// each test asserts on it before reading pixels.
std::unique_ptr<Surface> picture(int id) {
    const auto bytes = readBytes(bitmapDir() / (std::to_string(id) + ".png"));
    return zindara::decodePicture(bytes);
}

// The languages of the catalogue (po/LINGUAS).
std::vector<std::string> catalogueLanguages() {
    std::vector<std::string> languages;
    std::ifstream linguas(fs::path(ZINDARA_SOURCE_DIR) / "po" / "LINGUAS");
    for (std::string language; std::getline(linguas, language);) {
        if (!language.empty() && language[0] != '#') {
            languages.push_back(language);
        }
    }
    return languages;
}

// English, then every language of the catalogue.
std::vector<std::string> everyLanguage() {
    std::vector<std::string> languages{"en"};
    for (const std::string& language : catalogueLanguages()) {
        languages.push_back(language);
    }
    return languages;
}

// A picture as drawn for a language: its own file, or the English one for English.
std::unique_ptr<Surface> languagePicture(int id, const std::string& language) {
    const fs::path dir = language == "en" ? bitmapDir() : bitmapDir() / language;
    return zindara::decodePicture(readBytes(dir / (std::to_string(id) + ".png")));
}

struct PictureSize {
    int id;
    int w;
    int h;
    // True when the picture must have transparent parts, false when the key colour may not occur
    // in it at all.
    bool keyed;
};

// Every picture the board and the front end load, with its size.
const std::vector<PictureSize> kPictures = {
    {310, 28, 448, true},   {255, 224, 84, true},   {140, 112, 28, true},   {172, 168, 45, true},
    {222, 240, 320, false}, {128, 140, 28, true},   {220, 2912, 224, true}, {157, 35, 72, true},
    {228, 68, 39, true},    {216, 86, 24, true},    {205, 130, 18, true},   {204, 152, 24, true},
    {129, 231, 162, true},  {196, 364, 140, true},  {198, 650, 62, true},   {256, 135, 28, true},
    {278, 27, 28, false},   {277, 148, 140, true},  {209, 140, 150, true},  {208, 140, 140, true},
    {210, 960, 146, true},  {258, 240, 200, true},  {259, 1482, 300, true}, {260, 110, 100, true},
    {261, 520, 17, true},   {183, 240, 320, false}, {174, 240, 320, false}, {175, 240, 320, false},
    {177, 240, 320, false}, {178, 240, 320, false}, {179, 240, 320, false}, {180, 240, 320, false},
    {181, 240, 320, false}, {182, 240, 320, false}, {184, 240, 320, true},  {193, 240, 80, true},
    {189, 560, 140, true},  {213, 1092, 91, true},  {280, 140, 110, true},  {273, 1150, 640, true},
    {279, 240, 320, true},  {311, 46, 35, true},    {319, 42, 84, true},    {312, 234, 321, true},
    {315, 197, 252, true},  {318, 1701, 100, true}, {300, 810, 28, true},   {301, 820, 60, true},
    {330, 612, 16, true},
};

// True for colours close to the key but not equal to it. 0xF81E (31, 0, 30) counts, 0xF81F itself
// does not. Green has six bits, so its limit of 16 is about a quarter of its range, while red and
// blue must reach 26 of 31.
bool nearKey(Pixel p) {
    const int r = (p >> 11) & 31, g = (p >> 5) & 63, b = p & 31;
    return p != kKey && r >= 26 && g <= 16 && b >= 26;
}

// Counts the pixels that differ from the key colour, with all four edges included. A result equal
// to the area means no hole, and 0 means fully transparent. Nothing is clipped here, so callers
// pass coordinates inside the picture.
int opaqueIn(const Surface& s, int l, int t, int r, int b) {
    int n = 0;
    for (int y = t; y <= b; ++y) {
        for (int x = l; x <= r; ++x) {
            n += s.pixel(x, y) != kKey ? 1 : 0;
        }
    }
    return n;
}

TEST(Pictures, EveryIdExistsWithItsSize) {
    for (const PictureSize& want : kPictures) {
        SCOPED_TRACE(want.id);
        auto s = picture(want.id);
        ASSERT_NE(s, nullptr) << "missing or unreadable";
        EXPECT_EQ(s->width(), want.w);
        EXPECT_EQ(s->height(), want.h);
    }
}

// This picture is not in kPictures because no exact size is required of it, only more than 8
// pixels each way.
TEST(Pictures, SkullForTheZoomExists) {
    auto s = picture(253);
    ASSERT_NE(s, nullptr);
    EXPECT_GT(s->width(), 8);
    EXPECT_GT(s->height(), 8);
}

// Only the exact key colour counts as transparent, so a pixel one step away from it would be drawn
// and show as a pink rim. Such pixels come from smoothing an edge against the key colour.
TEST(Pictures, NoPinkFringes) {
    std::vector<int> ids;
    for (const PictureSize& want : kPictures) {
        ids.push_back(want.id);
    }
    ids.push_back(253);
    for (int id : ids) {
        SCOPED_TRACE(id);
        auto s = picture(id);
        ASSERT_NE(s, nullptr);
        int fringe = 0;
        for (int y = 0; y < s->height(); ++y) {
            for (int x = 0; x < s->width(); ++x) {
                fringe += nearKey(s->pixel(x, y)) ? 1 : 0;
            }
        }
        EXPECT_EQ(fringe, 0) << "pixels near but not exactly magenta";
    }
}

TEST(Pictures, OpaquePicturesHoldNoKeyColour) {
    for (const PictureSize& want : kPictures) {
        if (want.keyed) {
            continue;
        }
        SCOPED_TRACE(want.id);
        auto s = picture(want.id);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(opaqueIn(*s, 0, 0, s->width() - 1, s->height() - 1), s->width() * s->height());
    }
}

TEST(Pictures, KeyedPicturesHaveTransparentParts) {
    for (const PictureSize& want : kPictures) {
        if (!want.keyed || want.id == 220) {
            continue;  // the sea is keyed by the board but covers its whole area
        }
        SCOPED_TRACE(want.id);
        auto s = picture(want.id);
        ASSERT_NE(s, nullptr);
        const int opaque = opaqueIn(*s, 0, 0, s->width() - 1, s->height() - 1);
        EXPECT_GT(opaque, 0);
        EXPECT_LT(opaque, s->width() * s->height());
    }
}

// ---- fonts
// ---------------------------------------------------------------------------------------------

const std::vector<int> kCommonMarkers = {
    10,  19,  29,  41,  50,  58,  69,  80,  86,  93,  104, 113, 127, 138, 150, 159, 171, 181, 190,
    200, 211, 223, 237, 247, 257, 266, 274, 281, 289, 297, 305, 313, 320, 328, 335, 343, 347, 354,
    362, 370, 383, 394, 402, 407, 413, 422, 429, 437, 442, 446, 451, 455, 461, 468, 478, 489, 492};

// The order is part of the font format, since glyphTable() gives the nth marker to the nth
// character. 26 letters, 10 digits, 19 signs, the space and 's' make 57, one for each entry of
// kCommonMarkers.
std::string commonCharset() {
    std::string cs;
    for (char c = 'A'; c <= 'Z'; ++c) {
        cs += c;
    }
    for (char c = '0'; c <= '9'; ++c) {
        cs += c;
    }
    // Given as byte values because the fonts use one byte per character. 0xA3 is the pound sign in
    // Latin-1, which UTF-8 source text would turn into two bytes.
    const unsigned char signs[] = {0x21, 0x22, 0xA3, 0x24, 0x25, 0x26, 0x2F, 0x28, 0x29, 0x3D,
                                   0x3F, 0x5E, 0x3B, 0x3A, 0x2C, 0x2E, 0x2D, 0x5F, 0x40};
    for (unsigned char c : signs) {
        cs += static_cast<char>(c);
    }
    cs += ' ';
    cs += 's';
    return cs;
}

struct FontLayout {
    int id;
    // Characters that follow the 57 common ones, in the order of their markers.
    std::string extra;
    // May be shorter than extra or empty. Only the glyphs listed here are compared one by one.
    std::vector<int> widths;  // widths of the picture glyphs, in charset order
};

const std::vector<FontLayout> kFonts = {
    {318, "abcdefgh", {150, 150, 150, 150, 150, 150, 150, 150}},
    {300, "bcgxmlj", {}},  // icons 14 to 29 wide, l 180 wide
    {301, "abcdepmn", {28, 28, 28, 28, 28, 148}},
};

// The text lists' glyph table: right = marker - 1, left = previous marker (0 for the first).
std::map<unsigned char, std::pair<int, int>> glyphTable(const Surface& s,
                                                        const std::string& charset) {
    // With markers at 10 and 19, 'A' gets {0, 9} and 'B' gets {10, 18}. From the second glyph on,
    // the left edge is the previous marker's own column, so a glyph's ink starts at left + 1. The
    // scan ends when the characters or the columns run out, so a missing marker gives a smaller
    // table, which callers can detect by its size.
    std::map<unsigned char, std::pair<int, int>> table;
    int prev = 0;
    std::size_t next = 0;
    for (int x = 0; x < s.width() && next < charset.size(); ++x) {
        if (s.pixel(x, 0) == kMarker) {
            table[static_cast<unsigned char>(charset[next++])] = {prev, x - 1};
            prev = x;
        }
    }
    return table;
}

// The columns of a font's top row that hold a glyph marker; every other pixel there is the key.
std::vector<int> markerColumns(const Surface& s) {
    std::vector<int> found;
    for (int x = 0; x < s.width(); ++x) {
        const Pixel p = s.pixel(x, 0);
        if (p == kMarker) {
            found.push_back(x);
        } else {
            EXPECT_EQ(p, kKey) << "top row, column " << x;
        }
    }
    return found;
}

TEST(PictureFonts, MarkersStandAtTheListedColumns) {
    for (const FontLayout& font : kFonts) {
        SCOPED_TRACE(font.id);
        auto s = picture(font.id);
        ASSERT_NE(s, nullptr);
        const std::vector<int> found = markerColumns(*s);
        ASSERT_EQ(found.size(), 57 + font.extra.size());
        for (std::size_t i = 0; i < 57; ++i) {
            EXPECT_EQ(found[i], kCommonMarkers[i]) << "marker " << i;
        }
        EXPECT_EQ(found.back(), s->width() - 1) << "the last glyph ends at the picture's edge";
    }
}

TEST(PictureFonts, GlyphTablesGiveTheListedAdvances) {
    for (const FontLayout& font : kFonts) {
        SCOPED_TRACE(font.id);
        auto s = picture(font.id);
        ASSERT_NE(s, nullptr);
        const std::string charset = commonCharset() + font.extra;
        auto table = glyphTable(*s, charset);
        // Fails when markers are missing or a character occurs twice in the charset. Without this
        // check, the lookup in advance would quietly add {0, 0} for an absent character and report
        // an advance of 1.
        ASSERT_EQ(table.size(), charset.size());
        auto advance = [&](unsigned char c) { return table[c].second - table[c].first + 1; };
        // An advance is the distance between two markers: the space runs from 478 to 489, which
        // gives 11, and 's' from 489 to 492, which gives 3.
        EXPECT_EQ(advance(' '), 11);
        EXPECT_EQ(advance('s'), 3);
        EXPECT_EQ(advance('A'), 10);
        EXPECT_EQ(advance('M'), 14);
        EXPECT_EQ(advance(0xA3), 8);
        for (std::size_t i = 0; i < font.widths.size(); ++i) {
            // The extra pixel is the column of the previous marker, which belongs to the advance
            // but not to the drawn width. A picture 150 wide advances by 151.
            EXPECT_EQ(advance(static_cast<unsigned char>(font.extra[i])), font.widths[i] + 1)
                << font.extra[i];
        }
        if (font.id == 300) {
            // 'l' is left out because it is far wider than the icons and has its own check below.
            for (char c : std::string("bcgxmj")) {
                EXPECT_GE(advance(c) - 1, 14) << c;
                EXPECT_LE(advance(c) - 1, 29) << c;
            }
            EXPECT_EQ(advance('l') - 1, 180);
        }
        if (font.id == 301) {
            for (char c : std::string("abcde")) {
                EXPECT_EQ(advance(c) - 1, 28) << c;
            }
        }
    }
}

TEST(PictureFonts, CommonGlyphsAreThirteenPixelsTallAndDrawn) {
    const std::string charset = commonCharset();
    for (const FontLayout& font : kFonts) {
        SCOPED_TRACE(font.id);
        auto s = picture(font.id);
        ASSERT_NE(s, nullptr);
        auto table = glyphTable(*s, charset);
        for (unsigned char c : charset) {
            const auto [left, right] = table[c];
            // Starts at row 1 because a marker in row 0 is not the key colour and would count as
            // ink. Rows 1 to 13 are the thirteen that a common glyph may use.
            const int ink = opaqueIn(*s, left + 1, 1, right, 13);
            if (c == ' ' || c == 's') {
                EXPECT_EQ(ink, 0) << "blank glyph " << c;
            } else {
                EXPECT_GT(ink, 3) << "glyph " << c;
            }
            EXPECT_EQ(opaqueIn(*s, left + 1, 14, right, s->height() - 1), 0)
                << "below the 13 rows: " << c;
        }
        // column 0 is never drawn
        EXPECT_EQ(opaqueIn(*s, 0, 0, 0, s->height() - 1), 0);
    }
}

TEST(PictureFonts, PictureGlyphsAreDrawn) {
    for (const FontLayout& font : kFonts) {
        SCOPED_TRACE(font.id);
        auto s = picture(font.id);
        ASSERT_NE(s, nullptr);
        auto table = glyphTable(*s, commonCharset() + font.extra);
        for (unsigned char c : font.extra) {
            const auto [left, right] = table[c];
            // Unlike the common glyphs, these may use the full height of the picture below the
            // marker row.
            EXPECT_GT(opaqueIn(*s, left + 1, 1, right, s->height() - 1), 20) << c;
        }
    }
}

// The extra letters (330): one glyph per letter after the same marker protocol, each drawn,
// nothing in the top row but markers, and an accented capital as wide as its plain capital.
TEST(PictureFonts, ExtraLettersHaveAGlyphEach) {
    auto s = picture(330);
    auto plain = picture(301);
    ASSERT_NE(s, nullptr);
    ASSERT_NE(plain, nullptr);
    const std::vector<int> found = markerColumns(*s);
    ASSERT_EQ(found.size(), zindara::kExtraLetters.size());
    EXPECT_EQ(found.back(), s->width() - 1);
    const std::string charset = zindara::extraLettersCharset();
    auto table = glyphTable(*s, charset);
    auto common = glyphTable(*plain, commonCharset());
    for (std::size_t k = 0; k < charset.size(); ++k) {
        const auto ch = static_cast<unsigned char>(charset[k]);
        const zindara::ExtraLetter& letter = zindara::kExtraLetters[k];
        SCOPED_TRACE(static_cast<unsigned>(letter.letter));
        const auto [left, right] = table[ch];
        EXPECT_GT(opaqueIn(*s, left + 1, 1, right, 13), letter.letter == U'\'' ? 1 : 6);
        EXPECT_EQ(opaqueIn(*s, left + 1, 0, right, 0), 0);
        if (letter.cell != 0) {
            const auto [cellLeft, cellRight] = common[static_cast<unsigned char>(letter.cell)];
            EXPECT_EQ(right - left, cellRight - cellLeft);
        }
    }
    EXPECT_EQ(opaqueIn(*s, 0, 0, 0, s->height() - 1), 0);
}

// A capital with a mark above reads as itself at the game's size: the mark's rows (1 and 2) hold
// at least four pixels of ink, row 3 stands clear between mark and letter (a breve or dots that
// touch the letter vanish into it), and those rows differ plainly from the plain capital's (Й
// from И, Ë (Ё) from E, Ï (Ї) from I, ...).
TEST(PictureFonts, MarkedLettersStandApartFromTheirPlainLetters) {
    auto s = picture(330);
    auto plain = picture(301);
    ASSERT_NE(s, nullptr);
    ASSERT_NE(plain, nullptr);
    const std::string charset = zindara::extraLettersCharset();
    auto table = glyphTable(*s, charset);
    auto common = glyphTable(*plain, commonCharset());
    const auto extraGlyph = [&](char32_t letter) {
        for (std::size_t k = 0; k < zindara::kExtraLetters.size(); ++k) {
            if (zindara::kExtraLetters[k].letter == letter) {
                return std::pair{s.get(), table[static_cast<unsigned char>(charset[k])]};
            }
        }
        ADD_FAILURE() << "no extra letter " << static_cast<unsigned>(letter);
        return std::pair{s.get(), std::pair{0, 0}};
    };
    const auto glyph = [&](char32_t letter) {
        return letter < 0x80 ? std::pair{plain.get(), common[static_cast<unsigned char>(letter)]}
                             : extraGlyph(letter);
    };
    const std::pair<char32_t, char32_t> pairs[] = {
        {U'À', 'A'}, {U'Á', 'A'}, {U'Â', 'A'}, {U'Ã', 'A'}, {U'Ä', 'A'}, {U'È', 'E'},
        {U'É', 'E'}, {U'Ê', 'E'}, {U'Ë', 'E'}, {U'Ì', 'I'}, {U'Í', 'I'}, {U'Î', 'I'},
        {U'Ï', 'I'}, {U'Ñ', 'N'}, {U'Ò', 'O'}, {U'Ó', 'O'}, {U'Ô', 'O'}, {U'Õ', 'O'},
        {U'Ö', 'O'}, {U'Ù', 'U'}, {U'Ú', 'U'}, {U'Û', 'U'}, {U'Ü', 'U'}, {U'Ÿ', 'Y'},
        {U'Ć', 'C'}, {U'Ń', 'N'}, {U'Ś', 'S'}, {U'Ź', 'Z'}, {U'Ż', 'Z'}, {U'Й', U'И'},
    };
    for (const auto& [marked, base] : pairs) {
        SCOPED_TRACE(static_cast<unsigned>(marked));
        const auto [from, cell] = glyph(marked);
        const auto [baseFrom, baseCell] = glyph(base);
        ASSERT_EQ(cell.second - cell.first, baseCell.second - baseCell.first);
        const auto inked = [](const Surface* p, int x, int y) { return p->pixel(x, y) != kKey; };
        int mark = 0, gap = 0, differ = 0;
        for (int x = 1; x <= cell.second - cell.first; ++x) {
            for (int y = 1; y <= 3; ++y) {
                const bool ink = inked(from, cell.first + x, y);
                (y == 3 ? gap : mark) += ink;
                differ += ink != inked(baseFrom, baseCell.first + x, y);
            }
        }
        EXPECT_GE(mark, 4);
        EXPECT_EQ(gap, 0);
        EXPECT_GE(differ, 4);
    }
}

// Each picture with words in every language of the catalogue, of the English picture's size, with
// no pink fringe, and words of its own where its translations differ from the English words.
TEST(PictureLanguages, EveryLanguageHasItsPicturesWithWords) {
    struct Words {
        int id;
        std::vector<const char*> english;
        bool capitals;  // in the capitals of the game's fonts, or hand-written
    };
    const auto all = [](const auto& messages) {
        return std::vector<const char*>(std::begin(messages), std::end(messages));
    };
    const Words pictures[] = {
        {315, all(pictures::kRankWords), true},       {273, all(pictures::kCaptionWords), true},
        {280, all(pictures::kContinueWords), true},   {183, {pictures::kSplashWords[0]}, true},
        {183, {pictures::kSplashWords[1]}, false},    {184, {pictures::kTitleWords}, false},
        {312, {pictures::kChestSignWords}, true},     {318, all(pictures::kHelpPictureWords), true},
        {300, {pictures::kCreditsBannerWords}, true},
    };
    const std::vector<std::string> languages = catalogueLanguages();
    EXPECT_GE(languages.size(), 10u);
    for (const std::string& language : languages) {
        SCOPED_TRACE(language);
        const std::optional<zindara::Catalogue> catalogue = zindara::loadCatalogue(language);
        ASSERT_TRUE(catalogue);
        for (const Words& words : pictures) {
            SCOPED_TRACE(words.id);
            auto english = picture(words.id);
            auto s = languagePicture(words.id, language);
            ASSERT_NE(english, nullptr);
            ASSERT_NE(s, nullptr) << "missing";
            EXPECT_EQ(s->width(), english->width());
            EXPECT_EQ(s->height(), english->height());
            bool translated = false;
            for (const char* message : words.english) {
                // Every capital is one the game's fonts have, Latin or Cyrillic (the picture tool
                // fails on a letter its faces lack).
                const std::string_view text = catalogue->translate(message);
                translated = translated || text != message;
                if (words.capitals) {
                    const std::vector<char32_t> missing = zindara::missingLetters(text, language);
                    EXPECT_TRUE(missing.empty()) << text << ": " << missing.size() << " letters";
                }
            }
            int fringe = 0;
            int differing = 0;
            for (int y = 0; y < s->height(); ++y) {
                for (int x = 0; x < s->width(); ++x) {
                    fringe += nearKey(s->pixel(x, y)) ? 1 : 0;
                    differing += s->pixel(x, y) != english->pixel(x, y) ? 1 : 0;
                }
            }
            EXPECT_EQ(fringe, 0);
            if (translated) {
                EXPECT_GT(differing, 500);
            }
        }
    }
}

// The rank labels of every language: a label in every row, squeezed to its plate.
TEST(PictureLanguages, RankLabelsFillTheirRowsWithinTheLabel) {
    for (const std::string& language : catalogueLanguages()) {
        SCOPED_TRACE(language);
        auto s = languagePicture(315, language);
        ASSERT_NE(s, nullptr) << "missing";
        for (int row = 0; row < 9; ++row) {
            EXPECT_GT(opaqueIn(*s, 0, 28 * row, s->width() - 1, 28 * row + 27), 300) << row;
            // squeezed to the label's width, as the English one
            EXPECT_EQ(opaqueIn(*s, 0, 28 * row, 1, 28 * row + 27), 0) << row;
            EXPECT_EQ(opaqueIn(*s, s->width() - 2, 28 * row, s->width() - 1, 28 * row + 27), 0)
                << row;
        }
    }
}

// Where a picture's words stand (edges included): a translation changes no pixel elsewhere, so
// its words stay on their plates, lines and buttons and leave the rest of the picture as it is.
struct WordPlaces {
    int id;
    struct Place {
        int l, t, r, b;
    };
    std::vector<Place> places;
};
const std::vector<WordPlaces> kWordPlaces = {
    // the bottom panel's brass plates: COMBO, TIME, SOUND, MENU
    {222, {{16, 239, 58, 251}, {76, 239, 102, 251}, {112, 246, 144, 258}, {142, 246, 174, 258}}},
    {216, {{1, 0, 37, 23}}},                                            // before the inset
    {277, {{14, 45, 134, 86}, {23, 91, 58, 111}, {91, 91, 124, 111}}},  // question, YES, NO
    {209, {{5, 5, 135, 80}, {5, 122, 135, 145}}},  // the big words (tails on the lid), the foot
    {208, {{5, 5, 135, 78}}},                      // above the skull
    {258, {{36, 3, 230, 42}, {3, 106, 237, 147}, {8, 148, 84, 171}}},  // heading, lines, NAME
    // the fonts: their glyphs and markers stay; only the words under the help page's last two
    // illustrations and on the credits' banner differ
    {318, {{1399, 70, 1548, 99}, {1550, 66, 1700, 99}}},
    {300, {{620, 1, 776, 27}}},
};

TEST(PictureLanguages, WordsStayInTheirPlaces) {
    const auto languages = catalogueLanguages();
    ASSERT_GE(languages.size(), 10u);
    for (const WordPlaces& w : kWordPlaces) {
        auto english = picture(w.id);
        ASSERT_NE(english, nullptr) << w.id;
        for (const std::string& language : languages) {
            SCOPED_TRACE(language + "/" + std::to_string(w.id));
            auto s = languagePicture(w.id, language);
            ASSERT_NE(s, nullptr) << "missing";
            ASSERT_EQ(s->width(), english->width());
            ASSERT_EQ(s->height(), english->height());
            int inside = 0, outside = 0, fringe = 0;
            for (int y = 0; y < s->height(); ++y) {
                for (int x = 0; x < s->width(); ++x) {
                    fringe += nearKey(s->pixel(x, y)) ? 1 : 0;
                    if (s->pixel(x, y) == english->pixel(x, y)) {
                        continue;
                    }
                    const bool placed =
                        std::any_of(w.places.begin(), w.places.end(), [&](const auto& p) {
                            return x >= p.l && x <= p.r && y >= p.t && y <= p.b;
                        });
                    (placed ? inside : outside) += 1;
                }
            }
            EXPECT_EQ(outside, 0) << "pixels changed outside the places of the words";
            EXPECT_GT(inside, 100) << "the English words";
            EXPECT_EQ(fringe, 0);
        }
    }
}

// ---- hit areas drawn on the dialogs
// -------------------------------------------------------------------

// The area (screen coordinates, edges included) lies on the drawn field of a picture placed at (px,
// py).
void expectFieldUnder(const Surface& s, int px, int py, int l, int t, int r, int b) {
    // The edges are included, hence the + 1. YES spans 77 to 104 and 145 to 158, so 28 * 14 = 392
    // pixels must be opaque. With the picture at (50, 50), they are its columns 27 to 54 and rows
    // 95 to 108.
    const int area = (r - l + 1) * (b - t + 1);
    EXPECT_EQ(opaqueIn(s, l - px, t - py, r - px, b - py), area);
}

// In every language: the sign's answers are where the board takes their taps.
TEST(PictureDialogs, BackMenuYesAndNoLieUnderTheirAreas) {
    for (const std::string& language : everyLanguage()) {
        SCOPED_TRACE(language);
        auto s = languagePicture(277, language);
        ASSERT_NE(s, nullptr);
        expectFieldUnder(*s, 50, 50, 77, 145, 104, 158);   // YES
        expectFieldUnder(*s, 50, 50, 145, 146, 170, 158);  // NO
        // the fields are buttons of their own colour: green YES at the left, red NO at the right
        // (seen beside their words, which may fill the fields' width)
        const Pixel yes = s->pixel(24, 104), no = s->pixel(92, 104);
        EXPECT_GT((yes >> 5) & 63, 2 * ((yes >> 11) & 31)) << "YES field is green";
        EXPECT_GT((no >> 11) & 31, (no >> 5) & 63) << "NO field is red";
    }
}

TEST(PictureDialogs, ContinueNewAndLoadLieUnderTheirAreasInEveryLanguage) {
    for (const std::string& language : everyLanguage()) {
        SCOPED_TRACE(language);
        auto s = languagePicture(280, language);
        ASSERT_NE(s, nullptr);
        expectFieldUnder(*s, 50, 20, 63, 99, 108, 112);   // NEW
        expectFieldUnder(*s, 50, 20, 121, 99, 175, 113);  // LOAD
    }
}

TEST(PictureDialogs, ChestPanelSlotsAndCorners) {
    auto s = picture(312);
    ASSERT_NE(s, nullptr);
    // The four corners must be transparent, so the panel does not show as a plain rectangle.
    EXPECT_EQ(s->pixel(0, 0), kKey);
    EXPECT_EQ(s->pixel(233, 0), kKey);
    EXPECT_EQ(s->pixel(0, 320), kKey);
    EXPECT_EQ(s->pixel(233, 320), kKey);
    // slots are opaque (the panel is composed opaque)
    EXPECT_EQ(opaqueIn(*s, 20, 32, 187, 59), 168 * 28);
    EXPECT_EQ(opaqueIn(*s, 20, 60, 159, 115), 140 * 56);
}

TEST(PictureChests, CornersHoldNoBrightGoldThatReadsAsTheHighlight) {
    // The keyboard's highlight is yellow corner brackets; a chest's corners are dark iron.
    const auto brightGold = [](Pixel p) {
        return p != kKey && ((p >> 11) & 31) > 24 && ((p >> 5) & 63) > 42;
    };
    struct Chest {
        int id;
        int frames;
        int frameWidth;
        int left, top, right, bottom;  // the chest's box in a frame
    };
    const Chest chests[] = {{198, 13, 50, 2, 8, 47, 60}, {311, 1, 46, 3, 1, 42, 33}};
    constexpr int kCorner = 9;
    for (const Chest& c : chests) {
        auto s = picture(c.id);
        ASSERT_NE(s, nullptr);
        for (int f = 0; f < c.frames; ++f) {
            SCOPED_TRACE(testing::Message() << c.id << " frame " << f);
            const int dx = c.frameWidth * f;
            int bright = 0;
            for (int y = c.bottom - kCorner; y <= c.bottom; ++y) {
                for (int x = 0; x < kCorner; ++x) {
                    bright += brightGold(s->pixel(dx + c.left + x, y));
                    bright += brightGold(s->pixel(dx + c.right - x, y));
                }
            }
            EXPECT_EQ(bright, 0);
        }
    }
}

// ---- floor, marker and widgets
// ------------------------------------------------------------------------

TEST(PictureBoard, FloorTileFramesAndMarker) {
    // Five frames of 28 pixels stand side by side, from the intact tile to nothing. Each frame in
    // between must keep fewer pixels than the one before, so that the animation reads as a tile
    // falling apart.
    auto floor = picture(128);
    ASSERT_NE(floor, nullptr);
    EXPECT_EQ(opaqueIn(*floor, 0, 0, 27, 27), 28 * 28) << "intact tile is whole";
    EXPECT_EQ(opaqueIn(*floor, 112, 0, 139, 27), 0) << "frame 4 fully transparent";
    const int f1 = opaqueIn(*floor, 28, 0, 55, 27), f2 = opaqueIn(*floor, 56, 0, 83, 27);
    const int f3 = opaqueIn(*floor, 84, 0, 111, 27);
    EXPECT_GT(f1, 28 * 28 * 3 / 4) << "the tile cracks";
    EXPECT_LT(f2, f1) << "the pieces part";
    EXPECT_LT(f3, f2) << "the tile crumbles away";
    EXPECT_GT(f3, 0);
    auto marker = picture(140);
    ASSERT_NE(marker, nullptr);
    for (int f = 0; f < 4; ++f) {
        // The inner 14 by 14 pixels stay clear so that whatever the marker surrounds remains
        // visible. The next check makes sure that a frame is still drawn around them.
        EXPECT_EQ(opaqueIn(*marker, 28 * f + 7, 7, 28 * f + 20, 20), 0)
            << "marker inside transparent";
        EXPECT_GT(opaqueIn(*marker, 28 * f, 0, 28 * f + 27, 27), 60);
    }
}

TEST(PictureBoard, ItemKindsHaveDistinctSilhouettes) {
    auto items = picture(310);
    ASSERT_NE(items, nullptr);
    // One mask per kind, row by row, true where the item is drawn. The kinds are stacked in the
    // picture, 448 / 28 = 16 of them, so kind k starts at row 28 * k.
    std::vector<std::vector<bool>> masks(16, std::vector<bool>(28 * 28));
    for (int k = 0; k < 16; ++k) {
        for (int y = 0; y < 28; ++y) {
            for (int x = 0; x < 28; ++x) {
                masks[k][y * 28 + x] = items->pixel(x, 28 * k + y) != kKey;
            }
        }
        EXPECT_GT(std::count(masks[k].begin(), masks[k].end(), true), 200) << "kind " << k;
    }
    for (int a = 0; a < 16; ++a) {
        for (int b = a + 1; b < 16; ++b) {
            int diff = 0;
            for (int i = 0; i < 28 * 28; ++i) {
                // Counts pixels that only one of the two shapes covers. Colour plays no part, so
                // two kinds that differ only in tint fail.
                diff += masks[a][i] != masks[b][i] ? 1 : 0;
            }
            EXPECT_GT(diff, 40) << "kinds " << a << " and " << b << " share a silhouette";
        }
    }
}

TEST(PictureBoard, KindsOfOneLevelHaveDistinctColours) {
    // a level uses seven consecutive kinds; their mean colours must differ
    auto items = picture(310);
    ASSERT_NE(items, nullptr);
    double mean[16][3] = {};
    for (int k = 0; k < 16; ++k) {
        int n = 0;
        for (int y = 0; y < 28; ++y) {
            for (int x = 0; x < 28; ++x) {
                const Pixel p = items->pixel(x, 28 * k + y);
                if (p == kKey) {
                    continue;
                }
                // Each channel is stretched to 0..255, since otherwise green with its six bits
                // would weigh twice as much as red and blue in the distance below.
                mean[k][0] += ((p >> 11) & 31) * 255.0 / 31;
                mean[k][1] += ((p >> 5) & 63) * 255.0 / 63;
                mean[k][2] += (p & 31) * 255.0 / 31;
                ++n;
            }
        }
        for (double& c : mean[k]) {
            // A kind with no drawn pixel would divide zero by zero. The result is not a number,
            // and the comparison below then fails instead of passing.
            c /= n;
        }
    }
    for (int a = 0; a < 16; ++a) {
        // Kinds up to six apart can share a level: kind 0 is compared with 1 to 6, but not with 7.
        for (int b = a + 1; b < 16 && b - a < 7; ++b) {
            const double d = std::hypot(mean[a][0] - mean[b][0], mean[a][1] - mean[b][1],
                                        mean[a][2] - mean[b][2]);
            EXPECT_GT(d, 30.0) << "kinds " << a << " and " << b << " look alike";
        }
    }
}

TEST(PictureBoard, SeaFramesDiffer) {
    auto sea = picture(220);
    ASSERT_NE(sea, nullptr);
    for (int f = 0; f < 13; ++f) {
        int same = 0;
        // The last frame is compared with the first, because the animation starts over after frame
        // 12.
        const int g = (f + 1) % 13;
        // Every fourth pixel each way is enough and gives 56 * 56 = 3136 samples. The limit works
        // out at 2822, so about a tenth of them must change from frame to frame.
        for (int y = 0; y < 224; y += 4) {
            for (int x = 0; x < 224; x += 4) {
                same += sea->pixel(224 * f + x, y) == sea->pixel(224 * g + x, y) ? 1 : 0;
            }
        }
        EXPECT_LT(same, 56 * 56 * 9 / 10) << "frames " << f << " and " << g;
    }
}

// ---- menu strip
// ----------------------------------------------------------------------------------------

// Every button of the strip at every place it is shown: row, top-left corner, and whether the
// caption stands centred on the screen there.
struct ShownButton {
    const char* where;
    int row;
    int x;
    int y;
    bool centred;
};
const ShownButton kShownButtons[] = {
    {"title MENU", 6, 25, 250, false},
    {"NORMAL MODE", 8, 15, 10, true},
    {"PRACTICE MODE", 10, 10, 50, true},
    {"HIGHSCORES", 2, 34, 115, true},
    {"HOW TO PLAY", 4, 25, 161, true},
    {"CREDITS", 0, 60, 235, true},
    {"QUIT", 12, 75, 275, true},
    {"highscores MENU", 6, 150, 280, false},
    {"highscores MORE", 14, 0, 280, false},
    {"help MENU", 6, 75, 280, true},
};
constexpr int kRowHeight = 40;
constexpr int kFrameWidth = 230;
constexpr int kFrames = 5;
constexpr int kScreenW = 240;
constexpr int kScreenH = 320;
constexpr int kHitBandTop = 20;
// The keyboard's highlight: corner brackets 3 pixels outside the hit rectangle with a dark edge
// of 1 more.
constexpr int kHighlightMargin = 4;

// The letters have a dark outline; the flames never come near it (their red stays above 170).
bool letterInk(Pixel p) {
    return p != kKey && ((p >> 11) & 31) < 15;
}

// In every language, as the front end loads its strip.
TEST(PictureMenu, CaptionsTakeTheTapWhereTheyShowAndStayOnTheScreen) {
    for (const std::string& language : everyLanguage()) {
        SCOPED_TRACE(language);
        auto strip = zindara::loadLanguagePicture(273, language, true);
        ASSERT_NE(strip, nullptr);
        for (const ShownButton& b : kShownButtons) {
            SCOPED_TRACE(b.where);
            const zindara::HitRect hit =
                zindara::buttonHitRect(*strip, b.row, kRowHeight, kFrameWidth, kKey, b.x, b.y);
            ASSERT_LE(hit.left, hit.right);
            EXPECT_GE(hit.left - kHighlightMargin, 0) << "highlight leaves the screen on the left";
            EXPECT_LT(hit.right + kHighlightMargin, kScreenW) << "highlight leaves on the right";
            EXPECT_LT(hit.bottom + kHighlightMargin, kScreenH) << "highlight leaves at the bottom";
            int minCol = 999, maxCol = -1;
            for (int look = 0; look < 2; ++look) {  // normal, pressed
                const int band = (b.row + look) * kRowHeight;
                for (int f = 0; f < kFrames; ++f) {
                    int letters = 0, offScreen = 0, outsideHit = 0, aboveBand = 0;
                    for (int off = 0; off < kRowHeight; ++off) {
                        for (int col = 0; col < kFrameWidth; ++col) {
                            const Pixel p = strip->pixel(kFrameWidth * f + col, band + off);
                            if (p == kKey) {
                                continue;
                            }
                            const int sx = b.x + col, sy = b.y + off;
                            offScreen += sx < 0 || sx >= kScreenW || sy < 0 || sy >= kScreenH;
                            if (!letterInk(p)) {
                                continue;
                            }
                            ++letters;
                            aboveBand += off < kHitBandTop;
                            if (look == 0) {
                                outsideHit += sx < hit.left || sx > hit.right || sy < hit.top ||
                                              sy > hit.bottom;
                                minCol = std::min(minCol, col);
                                maxCol = std::max(maxCol, col);
                            }
                        }
                    }
                    SCOPED_TRACE(testing::Message()
                                 << (look ? "pressed" : "normal") << " frame " << f);
                    EXPECT_GT(letters, 100) << "the letters are drawn";
                    EXPECT_EQ(offScreen, 0) << "pixels off the screen";
                    EXPECT_EQ(aboveBand, 0) << "letter pixels above the hit band";
                    EXPECT_EQ(outsideHit, 0) << "letter pixels outside the hit rectangle";
                }
            }
            if (b.centred) {
                EXPECT_NEAR(b.x + (minCol + maxCol) / 2.0, kScreenW / 2.0, 3.0);
            }
        }
    }
}

TEST(PictureMenu, EveryFrameIsDrawn) {
    auto strip = picture(273);
    ASSERT_NE(strip, nullptr);
    for (int row = 0; row < 16; ++row) {
        SCOPED_TRACE(row);
        for (int f = 0; f < kFrames; ++f) {
            EXPECT_GT(opaqueIn(*strip, kFrameWidth * f, kRowHeight * row + kHitBandTop,
                               kFrameWidth * f + kFrameWidth - 1, kRowHeight * row + 39),
                      200)
                << "frame " << f;
        }
    }
}

TEST(PictureTitle, TitleShapeGivesTheFlameBandAWidth) {
    auto title = picture(184);
    ASSERT_NE(title, nullptr);
    int rowsWithShape = 0;
    for (int r = 0; r < 64; ++r) {
        int left = 0, right = 0;
        for (int x = 1; x < 240; ++x) {
            if (title->pixel(x, 5 * r) != kKey) {
                (left == 0 ? left : right) = x;
            }
        }
        if (right > left + 100) {
            ++rowsWithShape;
        }
    }
    EXPECT_GE(rowsWithShape, 50);
}

// ---- the tool reproduces the committed files
// ----------------------------------------------------------

// The test command builds the tool and installs its ingredients, and fails when it cannot; a
// developer's build without them skips, saying why.
#ifdef ZINDARA_PICTURES_REQUIRED
#define SKIP_UNLESS_REQUIRED() FAIL()
#else
#define SKIP_UNLESS_REQUIRED() GTEST_SKIP()
#endif

TEST(PictureTool, RedrawsTheSameBytes) {
    const fs::path tool = fs::path(ZINDARA_BINARY_DIR) / "tools" / "pictures" / "zindara-pictures";
    if (!fs::exists(tool)) {
        SKIP_UNLESS_REQUIRED() << "zindara-pictures not built (configure with -DZINDARA_TOOLS=ON)";
    }
    const fs::path out =
        fs::temp_directory_path() / ("zindara-pictures-test-" + std::to_string(::getpid()));
    const fs::path web = out.string() + "-web";  // the browser page's picture
    fs::remove_all(out);
    fs::remove_all(web);
    // std::string("\""): a literal on the left of a temporary string trips a false -Wrestrict of
    // GCC 12.
    const fs::path log = out.string() + ".log";
    const std::string command = std::string("\"") + tool.string() + "\" --pixels --out \"" +
                                out.string() + "\" --web \"" + web.string() + "\" >\"" +
                                log.string() + "\" 2>&1";
    const int status = std::system(command.c_str());
    const auto said = readBytes(log);
    const std::string message(said.begin(), said.end());
    fs::remove(log);
    ASSERT_NE(status, -1);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 3) {
        fs::remove_all(out);
        fs::remove_all(web);
        SKIP_UNLESS_REQUIRED()
            << "the tool's ingredients are not installed (tools/pictures/setup.sh): " << message;
    }
    ASSERT_EQ(WEXITSTATUS(status), 0) << message;
    // Every picture, and every language's pictures with words in the folder of its name; and
    // the game's decoder gives the very pixels the tool drew (ID.ppm beside each), whatever
    // PNG form the tool chose.
    std::set<std::string> drawn;
    const auto decodesToDrawnPixels = [](const fs::path& png) {
        const auto pixels = readBytes(fs::path(png).replace_extension(".ppm"));
        const auto decoded = zindara::decodePng(readBytes(png));
        if (!decoded) {
            return ::testing::AssertionFailure() << png << " does not decode";
        }
        const std::string head = "P6\n" + std::to_string(decoded->width) + " " +
                                 std::to_string(decoded->height) + "\n255\n";
        if (pixels.size() != head.size() + decoded->rgb.size() ||
            !std::equal(head.begin(), head.end(), pixels.begin()) ||
            !std::equal(decoded->rgb.begin(), decoded->rgb.end(), pixels.begin() + head.size())) {
            return ::testing::AssertionFailure() << png << " does not decode to the drawn pixels";
        }
        return ::testing::AssertionSuccess();
    };
    for (const auto& entry : fs::recursive_directory_iterator(out)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".png") {
            continue;
        }
        const fs::path name = fs::relative(entry.path(), out);
        drawn.insert(name.string());
        EXPECT_EQ(readBytes(entry.path()), readBytes(bitmapDir() / name))
            << name << " differs from the committed file";
        EXPECT_TRUE(decodesToDrawnPixels(entry.path()));
    }
    std::set<std::string> committed;
    for (const auto& entry : fs::recursive_directory_iterator(bitmapDir())) {
        if (entry.path().extension() == ".png") {
            committed.insert(fs::relative(entry.path(), bitmapDir()).string());
        }
    }
    EXPECT_EQ(drawn, committed);
    EXPECT_EQ(readBytes(web / "loading.png"),
              readBytes(fs::path(ZINDARA_SOURCE_DIR) / "web" / "loading.png"))
        << "web/loading.png differs from the committed file";
    EXPECT_TRUE(decodesToDrawnPixels(web / "loading.png"));
    fs::remove_all(out);
    fs::remove_all(web);
}

}  // namespace
