// SPDX-License-Identifier: GPL-3.0-or-later
// The text screens in every shipped language, set in the game's own fonts.
#include <gtest/gtest.h>

#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "frontend/FrontEndFixture.h"
#include "frontend/TextPages.h"
#include "lang/Language.h"
#include "lang/Lettering.h"

namespace zindara {
namespace {

constexpr Pixel kMarker = 0xF800;
constexpr int kHelpRight = 211;  // the arrows begin at x 212
constexpr int kScreenWidth = 240;

// A font's glyph tables with the extra letters, as its list has them.
GlyphTables fontGlyphs(int id, const std::string& charset) {
    const std::unique_ptr<Surface> font = programPictures()(id, false);
    const std::unique_ptr<Surface> letters = programPictures()(kExtraLettersPicture, false);
    // A non-fatal check, since ASSERT_NE returns nothing and so cannot stand in a function with a
    // result. The failure is recorded here, and the test below keeps the null picture from being
    // dereferenced.
    EXPECT_NE(font, nullptr) << id;
    EXPECT_NE(letters, nullptr);
    if (!font || !letters) {
        return GlyphTables{};
    }
    GlyphTables glyphs = buildGlyphTables(*font, charset, kMarker);
    // Adds to the same tables, so a page's own letters and the extra ones are measured through one
    // lookup.
    addExtraGlyphs(glyphs, *letters, extraLettersCharset(), kMarker);
    return glyphs;
}

int width(const std::string& line, const GlyphTables& glyphs) {
    int w = 0;
    for (const char c : line) {
        // Letters outside ASCII are single bytes above 0x7F. Where char is signed they would be
        // negative, so the cast keeps the code in 0 to 255.
        w += glyphs.advance(static_cast<unsigned char>(c));
    }
    return w;
}

// An illustration stands in the page as a six-character code, four spaces, an s and a letter from
// a to h, such as "    sc". The length is tested first, so line[5] exists when it is read.
bool isPictureLine(const std::string& line) {
    return line.size() == 6 && line.starts_with("    s") && line[5] >= 'a' && line[5] <= 'h';
}

// " É (U+C9)" for each letter.
std::string letters(const std::vector<char32_t>& missing) {
    std::ostringstream out;
    for (const char32_t c : missing) {
        std::string utf8;
        if (c < 0x80) {
            utf8 = static_cast<char>(c);
        } else if (c < 0x800) {
            // Two-byte UTF-8; the shift binds tighter than the bar. For U+C9 the lead byte is 0xC0
            // | 3 = 0xC3 and the second is 0x80 | 9 = 0x89.
            utf8 = {static_cast<char>(0xC0 | c >> 6), static_cast<char>(0x80 | (c & 0x3F))};
        } else {
            // Three-byte UTF-8, six bits in each trailing byte: U+20AC gives E2 82 AC.
            utf8 = {static_cast<char>(0xE0 | c >> 12), static_cast<char>(0x80 | (c >> 6 & 0x3F)),
                    static_cast<char>(0x80 | (c & 0x3F))};
        }
        // The cast makes the stream print a number in hex instead of taking the value as a
        // character.
        out << " " << utf8 << " (U+" << std::hex << std::uppercase << static_cast<unsigned>(c)
            << ")";
    }
    return out.str();
}

// Each font is read with the charset of its own screen, as a page can only be broken and measured
// rightly with the widths it is drawn in. The pictures load when a Fonts is constructed, so a
// failed load counts against the test that made it.
struct Fonts {
    GlyphTables help = fontGlyphs(318, helpCharset());
    GlyphTables credits = fontGlyphs(300, creditsCharset());
    GlyphTables highscores = fontGlyphs(301, highscoreCharset());
};

TEST(TranslatedPages, EnglishKeepsItsExactLinesAndTheParagraphsAreItsWords) {
    const Fonts fonts;
    const auto help = helpLines();
    const std::vector<std::string> english(help.begin(), help.end());
    // No translation at all and the loaded "en" below must both give the built-in lines unchanged.
    EXPECT_EQ(helpPage(nullptr, fonts.help), english);
    const Translation none = Translation::load("en");
    EXPECT_EQ(helpPage(&none, fonts.help), english);
    const auto credits = creditsLines();
    EXPECT_EQ(creditsPage(&none, fonts.credits),
              std::vector<std::string>(credits.begin(), credits.end()));
    const HighscoreWords words = highscoreWords(&none, fonts.highscores);
    EXPECT_EQ(words.normalTitle, "  NORMAL MODE SCORES");
    EXPECT_EQ(words.practiceTitle, "  PRACTICE MODE SCORES");
    EXPECT_EQ(words.level, "LV.");
    // 173 lines of 13 pixels: 172 * 13 - 256 = 1980.
    EXPECT_EQ(helpScrollLimit(173), 1980);

    // Each paragraph's message is its English lines joined; every text line of the page is in
    // one, so nothing on the page escapes the translators.
    std::vector<bool> covered(english.size(), false);
    int previousLast = 0;
    for (const HelpParagraph& p : helpParagraphs()) {
        EXPECT_GT(p.first, previousLast);
        previousLast = p.last;
        std::string joined;
        for (int line = p.first; line <= p.last; ++line) {
            const std::string& text = english[static_cast<std::size_t>(line - 1)];
            // Drops the indent and joins with one space, so "  AB" and "CD" become "AB CD". A
            // paragraph must not span an empty line: find_first_not_of would return npos and
            // substr would throw.
            joined += (joined.empty() ? "" : " ") + text.substr(text.find_first_not_of(' '));
            covered[static_cast<std::size_t>(line - 1)] = true;
        }
        EXPECT_EQ(joined, p.text);
    }
    for (std::size_t i = 0; i < english.size(); ++i) {
        if (!english[i].empty() && !isPictureLine(english[i])) {
            EXPECT_TRUE(covered[i]) << "line " << i + 1 << ": " << english[i];
        }
    }
}

// Per language: the fonts have every letter of its text screens, and each screen is shown
// translated, fits its place and keeps the English page's illustrations, each with the empty
// lines it hangs over. (A screen with a missing letter would stay English.)
TEST(TranslatedPages, EveryLanguageShowsWhatItsFontsCanSetAndStaysEnglishElsewhere) {
    const Fonts fonts;
    const auto englishHelp = helpLines();
    const auto englishCredits = creditsLines();
    for (const std::string& code : availableLanguages()) {
        if (code == kEnglish) {
            continue;
        }
        const Translation t = Translation::load(code);
        // Fatal, because the catalogue is dereferenced from here on; it ends the test for the
        // remaining languages too.
        ASSERT_TRUE(t.catalogue) << code;
        const std::vector<std::string_view> messages = pageMessages();
        for (const std::string_view m : messages) {
            // Each message has to be found before missingIn dereferences the result of the same
            // lookup.
            ASSERT_TRUE(t.catalogue->find(m)) << code << " lacks " << m;
        }
        // Gathers the translations of messages from up to but not including to, and returns the
        // letters among them that cannot be set.
        const auto missingIn = [&](std::size_t from, std::size_t to) {
            std::string text;
            for (std::size_t i = from; i < to; ++i) {
                text += std::string(*t.catalogue->find(messages[i]));
            }
            return missingLetters(text, code);
        };
        const std::size_t helpCount = helpParagraphs().size();
        // The messages run in page order: help paragraphs, credits, then three for the highscores.
        // With 40 paragraphs and 100 messages, the credits would be the 57 from index 40 to 96.
        const std::size_t creditsCount = messages.size() - helpCount - 3;
        const auto helpMissing = missingIn(0, helpCount);
        const auto creditsMissing = missingIn(helpCount, helpCount + creditsCount);
        const auto scoresMissing = missingIn(helpCount + creditsCount, messages.size());
        // Printed whether or not the checks pass, so a log always tells which screens are
        // translated.
        std::cout << "[ language ] " << code << ": help "
                  << (helpMissing.empty() ? "translated"
                                          : "English, lacking" + letters(helpMissing))
                  << "; credits "
                  << (creditsMissing.empty() ? "translated"
                                             : "English, lacking" + letters(creditsMissing))
                  << "; highscores "
                  << (scoresMissing.empty() ? "translated"
                                            : "English, lacking" + letters(scoresMissing))
                  << "\n";
        // A missing letter fails the test but does not stop it; the branches below still check
        // that the screen concerned fell back to English.
        EXPECT_TRUE(helpMissing.empty()) << code << " help lacks" << letters(helpMissing);
        EXPECT_TRUE(creditsMissing.empty()) << code << " credits lack" << letters(creditsMissing);
        EXPECT_TRUE(scoresMissing.empty()) << code << " highscores lack" << letters(scoresMissing);

        const std::vector<std::string> help = helpPage(&t, fonts.help);
        if (!helpMissing.empty()) {
            EXPECT_EQ(help, std::vector<std::string>(englishHelp.begin(), englishHelp.end()))
                << code;
        } else {
            // Index 30 is the first line after the 30 empty ones that open the page, so it must
            // already differ from English.
            EXPECT_NE(help[30], englishHelp[30]) << code;
            std::vector<std::string> pictures;
            std::vector<int> gaps;
            for (std::size_t i = 0; i < help.size(); ++i) {
                const std::string& line = help[i];
                if (isPictureLine(line)) {
                    pictures.push_back(line);
                    // Counts the empty lines right after the picture: with the picture at 40 and
                    // text again at 45, j stops at 45 and the gap is 4.
                    std::size_t j = i + 1;
                    while (j < help.size() && help[j].empty()) {
                        ++j;
                    }
                    gaps.push_back(static_cast<int>(j - i - 1));
                    // A picture code is not set as text, so the width and letter checks do not
                    // apply to it.
                    continue;
                }
                EXPECT_LE(width(line, fonts.help), kHelpRight) << code << ": " << line;
                for (const char c : line) {
                    EXPECT_TRUE(kCommonCharset.find(c) != std::string_view::npos ||
                                extraLettersCharset().find(c) != std::string::npos)
                        << code << ": " << line;
                }
            }
            std::vector<std::string> englishPictures;
            std::vector<int> englishGaps;
            // Collected as for the translated page. Only the order of pictures and their gaps are
            // compared, not their line numbers, since translated paragraphs may take more or fewer
            // lines.
            for (std::size_t i = 0; i < englishHelp.size(); ++i) {
                if (isPictureLine(englishHelp[i])) {
                    englishPictures.emplace_back(englishHelp[i]);
                    std::size_t j = i + 1;
                    while (j < englishHelp.size() && englishHelp[j][0] == '\0') {
                        ++j;
                    }
                    englishGaps.push_back(static_cast<int>(j - i - 1));
                }
            }
            EXPECT_EQ(pictures, englishPictures) << code;
            EXPECT_EQ(gaps, englishGaps) << code;
            // The page opens as English does and scrolls until its last line stands at y 256.
            EXPECT_EQ(std::vector<std::string>(help.begin(), help.begin() + 30),
                      std::vector<std::string>(30, ""));
            EXPECT_EQ(helpScrollLimit(static_cast<int>(help.size())),
                      (static_cast<int>(help.size()) - 1) * 13 - 256);
        }

        const std::vector<std::string> credits = creditsPage(&t, fonts.credits);
        ASSERT_EQ(credits.size(), englishCredits.size()) << code;  // the roll's length is fixed
        if (!creditsMissing.empty()) {
            EXPECT_EQ(credits,
                      std::vector<std::string>(englishCredits.begin(), englishCredits.end()))
                << code;
        } else {
            EXPECT_NE(credits[32], englishCredits[32]) << code;
            for (const std::string& line : credits) {
                EXPECT_LE(width(line, fonts.credits), kScreenWidth) << code << ": " << line;
            }
        }

        const HighscoreWords words = highscoreWords(&t, fonts.highscores);
        if (!scoresMissing.empty()) {
            EXPECT_EQ(words.normalTitle, "  NORMAL MODE SCORES") << code;
        } else {
            EXPECT_NE(words.normalTitle, "  NORMAL MODE SCORES") << code;
            EXPECT_LE(width(words.practiceTitle, fonts.highscores), kScreenWidth) << code;
            EXPECT_LE(width(words.normalTitle, fonts.highscores), kScreenWidth) << code;
        }
    }
}

class TranslatedHelpTest : public test::FrontEndTest {
  protected:
    // Only picture 318, the help font, is the real one, so lines break at their true widths; the
    // other pictures stay synthetic. The menu has to be reached before button 4 can be tapped, and
    // the run to tick 4027 brings the help list up.
    void buildWithFonts(const Translation& translation) {
        const PictureLoader synthetic = test::SyntheticPictures({273, 319}).loader();
        fe_ = std::make_unique<FrontEnd>(
            display_.lock(), 0, *settings_, sound_,
            [synthetic](int id, bool keyed) {
                return id == 318 ? programPictures()(id, keyed) : synthetic(id, keyed);
            },
            &translation);
        reachMenu();
        tapButton(4);
        runUntilTick(4027);
    }
};

TEST_F(TranslatedHelpTest, TheArrowsScrollToTheLastLineOfTheLanguagesPage) {
    const Translation german = Translation::load("de");
    buildWithFonts(german);
    const TextScroller& list = *fe_->helpList();
    // Laid out with the list's own glyphs, so the expected line breaks come from the same widths
    // as the screen's.
    const std::vector<std::string> page = helpPage(&german, list.glyphs());
    EXPECT_EQ(list.lines(), page);
    // 173 is the length of the English page. A different length is needed for the test to tell
    // this page's scroll limit from the English one.
    EXPECT_NE(page.size(), 173u);
    EXPECT_EQ(list.scrollOffset, 380);
    fe_->onStylusDown(220, 280);
    // The stylus stays down on the arrow throughout. At ten pixels a frame, 400 frames allow 4000
    // pixels, so the list has time to reach its end and must then stop by itself.
    for (int i = 0; i < 400; ++i) {
        frame();
    }
    fe_->onStylusUp(220, 280);
    // Ten pixels a frame from 380 to the first step at or past the last line's place.
    const int limit = helpScrollLimit(static_cast<int>(page.size()));
    // For a page of 180 lines the limit would be 179 * 13 - 256 = 2071, and steps of ten from 380
    // would stop at 2080, within the ten pixels allowed.
    EXPECT_GE(list.scrollOffset, limit);
    EXPECT_LT(list.scrollOffset, limit + 10);
}

}  // namespace
}  // namespace zindara
