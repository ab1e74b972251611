// SPDX-License-Identifier: GPL-3.0-or-later
// Screenshots of every text screen in every shipped language, taken as the replay tool takes
// them: each shows its own language, in letters the fonts have, within its place.
//
// The place is checked twice. By the font's glyph widths, as the layout code measures, over every
// line of the screen's list: a line wider than the screen would be cut at its edge, where no
// pixel shows it, and the lines scrolled out of view are in no screenshot. And by the pixels:
// outside the text area (the help page's arrow column) each shot equals the English one of the
// same moment, which catches text drawn where no measure expected it. Reading text out of the
// pixels themselves would not be robust: the parchment, icons and trophies share the letters'
// colours.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "frontend/FrontEnd.h"
#include "frontend/TextPages.h"
#include "lang/Language.h"
#include "lang/Lettering.h"
#include "platform/Picture.h"
#include "platform/Random.h"
#include "scores/HighscoreTable.h"
#include "settings/SettingsFile.h"
#include "support/ScratchFolder.h"
#include "tools/replay/Replay.h"

namespace zindara {
namespace {

enum class Screen {
    kHelpTop,
    kHelpTime,
    kHelpCombo,
    kHelpEnd,
    kCredits,
    kNormalScores,
    kPracticeScores
};

constexpr struct {
    Screen screen;
    const char* name;
    int textWidth;  // a line's pen advances at most this far, as the layout code allows
} kScreens[] = {
    {Screen::kHelpTop, "HelpTop", 211},    // the arrows begin at x 212
    {Screen::kHelpTime, "HelpTime", 211},  // the illustrations with words, in view
    {Screen::kHelpCombo, "HelpCombo", 211},
    {Screen::kHelpEnd, "HelpEnd", 211},
    {Screen::kCredits, "Credits", 240},
    {Screen::kNormalScores, "NormalScores", 240},
    {Screen::kPracticeScores, "PracticeScores", 240},
};

constexpr int kHelpListBottom = 280;      // below it the MENU button, where the list never draws
constexpr int kMenuCaptionPicture = 273;  // the captions' strip, in each language its own
constexpr int kMenuCaptionRow = 6;        // MENU's normal look, then its pressed look
constexpr int kMoreCaptionRow = 14;       // MORE's
constexpr int kScoresCaptionTop = 300;    // the letters of MORE and MENU at y 280 start 20 lower
constexpr int kCaptionHeight = 40;
constexpr int kDownArrowX = 220;
constexpr int kDownArrowY = 280;
// Holding the down arrow this long reaches the end of any language's help page (ten pixels a
// frame, the English page's 1600 pixels in 160 frames).
constexpr int kHelpEndFrames = 500;
// The help page's illustrations with words (glyphs h and g of the help font): held down until the
// line of one stands this far below the list's top, then left for the rest of as many frames in
// every language.
constexpr int kPictureLineY = 40;
constexpr int kHelpPictureFrames = 400;

// The languages of po/LINGUAS, after English.
std::vector<std::string> shippedLanguages() {
    std::vector<std::string> codes{std::string(kEnglish)};
    std::ifstream in(ZINDARA_SOURCE_DIR "/po/LINGUAS");
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line[0] != '#') {
            codes.push_back(line);
        }
    }
    return codes;
}

// What a screenshot showed, and the list its text came from.
struct Shot {
    std::string language;  // as the game chose it
    Surface picture{1, 1};
    std::vector<std::string> lines;
    GlyphTables glyphs;
    std::string charset;  // the font's own characters
};

// Place 1 with the widest name the name sheet takes (seven letters) and a two-digit level, so a
// long word for "level" shows.
void storeScores(const std::string& path) {
    SettingsFile settings(path, false);
    settings.SetKey(kSettingsKey);
    settings.Load();
    for (const bool timed : {true, false}) {
        HighscoreTable table;
        table.insert("WWWWWWW", 987654, 99, 5999);
        table.insert("ANNE", 1200, 3, 95);
        storeHighscores(table, settings, timed);
    }
    settings.Save();
}

// The replay tool's way to the screen (tools/screenshots.sh takes the same steps), then its shot.
Shot take(const std::string& language, Screen screen) {
    const ScratchFolder folder("zindara-shots");
    const std::string settings = folder.path + "/z.dat";
    storeScores(settings);
    gameSrand(1);  // the same flight of birds over every language's screen
    RecordingSoundKit sound;
    std::ostringstream out;
    ReplayOptions options;
    options.settingsPath = settings;
    options.language = language;
    Replay replay(options, sound, out);
    replay.runFrames(570);
    replay.queueTap(70, 278);  // the menu
    replay.runFrames(50);
    const FrontEnd& fe = *replay.app().frontEnd();
    const TextScroller* list = nullptr;
    std::string charset;
    switch (screen) {
        case Screen::kHelpTop:
        case Screen::kHelpTime:
        case Screen::kHelpCombo:
        case Screen::kHelpEnd:
            replay.queueTap(120, 189);
            replay.runFrames(40);
            list = fe.helpList();
            charset = helpCharset();
            if (screen == Screen::kHelpTime || screen == Screen::kHelpCombo) {
                const char glyph = screen == Screen::kHelpTime ? 'h' : 'g';
                const std::vector<std::string>& lines = list->lines();
                const auto line = std::find_if(lines.begin(), lines.end(), [&](const auto& l) {
                    return l.find(glyph) != std::string::npos;
                });
                EXPECT_NE(line, lines.end()) << "no illustration " << glyph;
                const int target =
                    static_cast<int>(line - lines.begin()) * list->effectiveLineHeight() -
                    kPictureLineY;
                int held = 0;
                replay.queueStylus(true, kDownArrowX, kDownArrowY);
                while (list->scrollOffset < target && held < kHelpPictureFrames) {
                    replay.runFrames(1);
                    ++held;
                }
                replay.queueStylus(false, kDownArrowX, kDownArrowY);
                replay.runFrames(kHelpPictureFrames - held);
                EXPECT_GE(list->scrollOffset, target);
            }
            if (screen == Screen::kHelpEnd) {
                const int limit = helpScrollLimit(list->lineCount());
                // As long for every language, so the birds fly as they do over the English one.
                replay.queueStylus(true, kDownArrowX, kDownArrowY);
                replay.runFrames(kHelpEndFrames);
                replay.queueStylus(false, kDownArrowX, kDownArrowY);
                replay.runFrames(5);
                EXPECT_GE(list->scrollOffset, limit);
            }
            break;
        case Screen::kCredits:
            replay.queueTap(120, 263);
            replay.runFrames(300);
            list = fe.creditsList();
            charset = creditsCharset();
            break;
        case Screen::kNormalScores:
        case Screen::kPracticeScores:
            replay.queueTap(120, 143);
            replay.runFrames(40);
            list = fe.highscoreList();
            charset = highscoreCharset();
            if (screen == Screen::kPracticeScores) {
                replay.queueTap(40, 308);  // MORE
                replay.runFrames(60);
                EXPECT_NE(list->scrollOffset, 0);
            }
            break;
    }
    Shot shot;
    shot.language = replay.app().translation().language;
    shot.picture = replay.host().memoryDisplay().presented();
    if (list != nullptr) {
        shot.lines = list->lines();
        shot.glyphs = list->glyphs();
    }
    shot.charset = charset;
    return shot;
}

const Shot& english(Screen screen) {
    static std::map<Screen, Shot> shots;
    const auto found = shots.find(screen);
    return found != shots.end()
               ? found->second
               : shots.emplace(screen, take(std::string(kEnglish), screen)).first->second;
}

// "0xC9" for a byte, since most are not printable.
std::string byteName(unsigned char c) {
    std::ostringstream out;
    out << "0x" << std::hex << std::uppercase << static_cast<int>(c);
    return out.str();
}

using ScreenCase = std::tuple<std::string, std::size_t>;

class TextScreenShots : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(TextScreenShots, ShowTheirLanguageInLettersTheFontsHaveWithinTheirPlace) {
    const std::string& language = std::get<0>(GetParam());
    const auto& screen = kScreens[std::get<1>(GetParam())];
    const Shot shot = take(language, screen.screen);
    const Shot& reference = english(screen.screen);
    ASSERT_EQ(shot.language, language);
    ASSERT_FALSE(shot.lines.empty());
    // ZINDARA_TEXT_SHOTS=FOLDER keeps every shot there, for a person to look at.
    if (const char* keep = std::getenv("ZINDARA_TEXT_SHOTS")) {
        const std::string path = std::string(keep) + "/" + language + "-" + screen.name + ".png";
        EXPECT_TRUE(savePng(shot.picture, path.c_str())) << path;
    }

    // A translation that cannot be shown makes its page English: that is a failure here.
    if (language != kEnglish) {
        EXPECT_TRUE(shot.lines != reference.lines)
            << "the screen is English: a word of its translation is wider than its place, or "
               "uses a letter the fonts lack";
    }

    const std::string extra = extraLettersCharset();
    for (const std::string& line : shot.lines) {
        int width = 0;
        for (const char c : line) {
            const auto u = static_cast<unsigned char>(c);
            EXPECT_TRUE(shot.charset.find(c) != std::string::npos ||
                        extra.find(c) != std::string::npos)
                << "no glyph for " << byteName(u) << " in: " << line;
            EXPECT_GE(shot.glyphs.advance(u), 2)
                << "an empty glyph " << byteName(u) << ": " << line;
            width += shot.glyphs.advance(u);
        }
        EXPECT_LE(width, screen.textWidth) << width << " pixels: " << line;
    }

    ASSERT_EQ(shot.picture.width(), reference.picture.width());
    ASSERT_EQ(shot.picture.height(), reference.picture.height());
    int outside = 0;
    for (int y = 0; y < kHelpListBottom; ++y) {
        for (int x = screen.textWidth + 1; x < shot.picture.width(); ++x) {
            outside += shot.picture.pixel(x, y) != reference.picture.pixel(x, y) ? 1 : 0;
        }
    }
    EXPECT_EQ(outside, 0) << "pixels drawn right of x " << screen.textWidth;
    // The buttons below the list show the language's own captions: where one of them differs from
    // the English caption, the shot does too, and elsewhere it is the same. (Under the
    // highscores only the captions' letters, from y 300, are clear of the list.)
    const bool help = screen.screen == Screen::kHelpTop || screen.screen == Screen::kHelpTime ||
                      screen.screen == Screen::kHelpCombo || screen.screen == Screen::kHelpEnd;
    const bool scores =
        screen.screen == Screen::kNormalScores || screen.screen == Screen::kPracticeScores;
    if (help || scores) {
        const std::unique_ptr<Surface> strip =
            loadLanguagePicture(kMenuCaptionPicture, language, true);
        const std::unique_ptr<Surface> englishStrip = loadPicture(kMenuCaptionPicture);
        ASSERT_NE(strip, nullptr);
        ASSERT_NE(englishStrip, nullptr);
        const std::vector<int> rows = help ? std::vector<int>{kMenuCaptionRow}
                                           : std::vector<int>{kMenuCaptionRow, kMoreCaptionRow};
        bool captionDiffers = false;
        for (const int row : rows) {
            for (int y = row * kCaptionHeight; y < (row + 2) * kCaptionHeight; ++y) {
                for (int x = 0; x < strip->width(); ++x) {
                    captionDiffers =
                        captionDiffers || strip->pixel(x, y) != englishStrip->pixel(x, y);
                }
            }
        }
        bool buttonDiffers = false;
        const int right = help ? screen.textWidth + 1 : shot.picture.width();
        for (int y = help ? kHelpListBottom : kScoresCaptionTop; y < shot.picture.height(); ++y) {
            for (int x = 0; x < right; ++x) {
                buttonDiffers =
                    buttonDiffers || shot.picture.pixel(x, y) != reference.picture.pixel(x, y);
            }
        }
        EXPECT_EQ(buttonDiffers, captionDiffers) << "the buttons' captions";
    }
    if (language != kEnglish) {
        // The words are drawn, not only listed.
        const std::size_t area = static_cast<std::size_t>(shot.picture.width()) * kHelpListBottom;
        EXPECT_FALSE(
            std::equal(shot.picture.data(), shot.picture.data() + area, reference.picture.data()))
            << "the screenshot is the English one";
    }
}

INSTANTIATE_TEST_SUITE_P(EveryLanguage, TextScreenShots,
                         ::testing::Combine(::testing::ValuesIn(shippedLanguages()),
                                            ::testing::Range<std::size_t>(0, std::size(kScreens))),
                         [](const ::testing::TestParamInfo<ScreenCase>& info) {
                             return std::get<0>(info.param) + "_" +
                                    kScreens[std::get<1>(info.param)].name;
                         });

}  // namespace
}  // namespace zindara
