// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "FrontEndFixture.h"

namespace zindara::test {
namespace {

constexpr Pixel kPanelBase = rgb565(200, 180, 120);
Pixel iconColour(int kind) {
    return rgb565(10 * kind, 250, 20);
}
Pixel rankColour(int rank) {
    return rgb565(250, 20 * rank, 40);
}

// The chest's pictures with a colour per icon and per rank label, so the panel can be read back.
PictureLoader chestPictures() {
    const PictureLoader plain = SyntheticPictures({273, 311}).loader();
    return [plain](int id, bool keyed) -> std::unique_ptr<Surface> {
        std::unique_ptr<Surface> p;
        if (id == 312) {
            p = std::make_unique<Surface>(234, 321);
            p->fill(kPanelBase);
            p->setPixel(0, 0, kMagenta);  // a transparent corner
        } else if (id == 310) {
            p = std::make_unique<Surface>(28, 448);
            for (int k = 0; k < 16; ++k) {
                for (int y = 0; y < 28; ++y) {
                    for (int x = 0; x < 28; ++x) {
                        p->setPixel(x, 28 * k + y, iconColour(k));
                    }
                }
            }
        } else if (id == 315) {
            p = std::make_unique<Surface>(197, 252);
            for (int k = 0; k < 9; ++k) {
                for (int y = 0; y < 28; ++y) {
                    for (int x = 0; x < 197; ++x) {
                        p->setPixel(x, 28 * k + y, rankColour(k));
                    }
                }
            }
        } else {
            return plain(id, keyed);
        }
        if (keyed) {
            p->setColorKey(kMagenta);
        }
        return p;
    };
}

constexpr std::pair<int, int> kSlots[16] = {
    {20, 32}, {48, 32},  {76, 32},  {104, 32}, {132, 32}, {160, 32}, {20, 60},  {48, 60},
    {76, 60}, {104, 60}, {132, 60}, {20, 88},  {48, 88},  {76, 88},  {104, 88}, {132, 88},
};

class ChestTest : public FrontEndTest {
  protected:
    void open(const std::map<int, const char*>& flags, const Translation* translation = nullptr,
              LanguagePictureLoader languagePictures = nullptr) {
        settings_->Load();
        for (const auto& [n, value] : flags) {
            // Named, because a literal on the left of a temporary string trips a false
            // -Wrestrict of GCC 12.
            const std::string number = std::to_string(n);
            settings_->SetString("UNLOCKED", ("P" + number).c_str(), value);
        }
        settings_->Save();
        fe_ = std::make_unique<FrontEnd>(display_.lock(), 1, *settings_, sound_, chestPictures(),
                                         translation, std::move(languagePictures));
        runUntilTick(591);
        clearSounds();
        fe_->onStylusDown(200, 300);
        EXPECT_EQ(fe_->chestPressed, 1);
        fe_->onStylusUp(200, 300);
        ASSERT_EQ(fe_->chestPanelShown, 1);
        ASSERT_NE(fe_->chestPanel(), nullptr);
    }
    // Which slots show their icon, and which rank label is shown.
    std::vector<bool> icons() const {
        std::vector<bool> shown;
        for (int n = 0; n < 16; ++n) {
            shown.push_back(fe_->chestPanel()->pixel(kSlots[n].first + 5, kSlots[n].second + 5) ==
                            iconColour(n));
        }
        return shown;
    }
    int rank() const {
        const Pixel label = fe_->chestPanel()->pixel(20, 300);
        for (int k = 0; k < 9; ++k) {
            if (label == rankColour(k)) {
                return k;
            }
        }
        return -1;
    }
};

std::vector<bool> firstN(int n) {
    std::vector<bool> v(16, false);
    for (int i = 0; i < n; ++i) {
        v[i] = true;
    }
    return v;
}

TEST_F(ChestTest, AFreshFileShowsTheFirstSevenPiecesAndTheBabyPirate) {
    open({});
    EXPECT_EQ(icons(), firstN(7));
    EXPECT_EQ(rank(), 0);
    EXPECT_EQ(fe_->chestPanel()->colorKey(), std::optional<Pixel>(kMagenta));
    EXPECT_EQ(fe_->chestPanel()->pixel(0, 0), kMagenta);
    EXPECT_EQ(fe_->chestPanel()->pixel(1, 1), kPanelBase);
}

TEST_F(ChestTest, EverythingUnlockedShowsEveryIconAndTheLegend) {
    std::map<int, const char*> all;
    for (int n = 1; n <= 16; ++n) {
        all[n] = "1";
    }
    open(all);
    EXPECT_EQ(icons(), std::vector<bool>(16, true));
    EXPECT_EQ(rank(), 8);
}

// The rank label is the picture of the text screens' language; English takes the English one
// without asking for a language's.
TEST_F(ChestTest, TheRankLabelIsInTheLanguageOfTheTextScreens) {
    constexpr Pixel kGerman = rgb565(20, 40, 250);
    std::vector<std::string> asked;
    const LanguagePictureLoader german = [&asked](int id, bool keyed, std::string_view language) {
        asked.push_back(std::to_string(id) + " " + std::string(language));
        auto p = chestPictures()(id, keyed);
        if (id == 315 && language == "de") {
            p->fill(kGerman);
        }
        return p;
    };
    const Translation de = Translation::load("de");
    open({}, &de, german);
    EXPECT_EQ(fe_->chestPanel()->pixel(20, 300), kGerman);
    // only the pictures with words: the splash, the dialog and the captions from the start, then
    // the chest panel and its ranks
    std::sort(asked.begin(), asked.end());
    EXPECT_EQ(asked, (std::vector<std::string>{"183 de", "273 de", "280 de", "312 de", "315 de"}));
    asked.clear();
    const Translation en = Translation::load("en");
    open({}, &en, german);
    EXPECT_EQ(rank(), 0);
    EXPECT_TRUE(asked.empty());
}

TEST_F(ChestTest, OnlyPieces9To16CountTowardsTheRank) {
    open({{8, "1"}, {3, "0"}, {12, "1"}, {16, "1"}, {10, "2"}});
    std::vector<bool> expected = firstN(7);
    expected[2] = false;  // "P3" stored as 0
    expected[7] = true;
    expected[11] = true;
    expected[15] = true;
    EXPECT_EQ(icons(), expected);
    EXPECT_EQ(rank(), 2);  // "P8" shows but does not count; "2" reads as locked
    EXPECT_EQ(pirateRank(*settings_), 2);
}

TEST_F(ChestTest, OpeningHidesThreeButtonsAndAnyTapClosesItWithoutReachingAButton) {
    open({});
    EXPECT_EQ(plays(243), 1);
    EXPECT_EQ(fe_->chestShown, 0);
    EXPECT_FALSE(visible(1));
    EXPECT_TRUE(visible(2));
    EXPECT_FALSE(visible(3));
    EXPECT_FALSE(visible(4));
    EXPECT_TRUE(visible(5));
    EXPECT_TRUE(visible(6));
    frame();
    EXPECT_EQ(display_.backBuffer().pixel(10 + 100, 0 + 150), kPanelBase);

    clearSounds();
    tapButton(6);  // QUIT, drawn under the panel
    EXPECT_EQ(fe_->quitRequested, 0);
    EXPECT_EQ(fe_->chestPanelShown, 0);
    EXPECT_EQ(fe_->chestPanel(), nullptr);
    EXPECT_EQ(fe_->chestShown, 1);
    EXPECT_EQ(plays(314), 1);
    for (int id = 1; id <= 6; ++id) {
        EXPECT_TRUE(visible(id));
    }
    EXPECT_EQ(fe_->tick, 591);
}

TEST_F(ChestTest, ReleasingOutsideTheChestButtonOpensNothing) {
    fe_ = std::make_unique<FrontEnd>(display_.lock(), 1, *settings_, sound_, chestPictures());
    runUntilTick(591);
    for (const auto& [x, y] : {std::pair{191, 285}, {234, 318}}) {  // the edges count
        fe_->onStylusDown(x, y);
        EXPECT_EQ(fe_->chestPressed, 1);
        fe_->onStylusUp(100, 100);
        EXPECT_EQ(fe_->chestPressed, 0);
        EXPECT_EQ(fe_->chestPanelShown, 0);
    }
    fe_->onStylusDown(190, 300);  // just outside: QUIT takes it
    fe_->onStylusUp(190, 300);
    EXPECT_EQ(fe_->quitRequested, 1);
}

class StylusTest : public FrontEndTest {};

TEST_F(StylusTest, TheSeagullCanBeTappedEvenWhileInputIsLocked) {
    build(1, {189});
    runUntilTick(591);
    tapButton(2);
    ASSERT_EQ(fe_->inputLocked, 1);
    // Wait until the bird is on the screen, then tap its middle.
    for (int i = 0; i < 2000 && !(fe_->seagull().x > 0 && fe_->seagull().x < 160); ++i) {
        fe_->tick = 601;  // keep the start fade from ending the test
        frame();
    }
    const FrontEnd::Seagull before = fe_->seagull();
    ASSERT_TRUE(before.x > 0 && before.x < 160);
    clearSounds();
    fe_->onStylusDown(before.x + 35, before.y + 35);
    EXPECT_EQ(fe_->seagull().dx, 4 * before.dx);
    EXPECT_EQ(fe_->seagull().dy, 4 * before.dy);
    EXPECT_EQ(plays(238) + plays(239) + plays(240), 1);
    // The edges of its frame do not count.
    fe_->onStylusDown(fe_->seagull().x, fe_->seagull().y + 35);
    EXPECT_EQ(fe_->seagull().dx, 4 * before.dx);
}

TEST_F(StylusTest, CryingSeagullsAndPressedChestButtonsNeedTheirPictures) {
    build(1);
    runUntilTick(591);
    EXPECT_EQ(fe_->chestShown, 1);
    // Without picture 311 the chest button is still there to be pressed; it is only not drawn.
    fe_->onStylusDown(200, 300);
    EXPECT_EQ(fe_->chestPressed, 1);
    fe_->onStylusUp(200, 300);
    EXPECT_EQ(fe_->chestPanelShown, 1);  // no base picture: no panel, but the flags change
    EXPECT_EQ(fe_->chestPanel(), nullptr);
    tap(10, 10);
    EXPECT_EQ(fe_->chestPanelShown, 0);
    EXPECT_TRUE(visible(1));
}

}  // namespace
}  // namespace zindara::test
