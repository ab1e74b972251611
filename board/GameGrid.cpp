// SPDX-License-Identifier: GPL-3.0-or-later
#include "board/GameGrid.h"

#include <cstdio>
#include <cstring>

#include "board/Coins.h"
#include "board/EndPanel.h"
#include "board/ExplosionEngine.h"
#include "board/GameComboBar.h"
#include "board/GameFloor.h"
#include "board/GameLevelBoard.h"
#include "board/GameTimer.h"
#include "board/NameEntry.h"
#include "board/ParticleFire.h"
#include "board/PointsDisplay.h"
#include "board/RingEffect.h"
#include "board/ScreenFader.h"
#include "board/Sea.h"
#include "platform/Picture.h"
#include "platform/Random.h"
#include "platform/Trace.h"
#include "scores/HighscoreTable.h"
#include "settings/SettingsFile.h"
#include "sound/SoundBank.h"

namespace zindara {

namespace {

// Sets up the board of one level, from a stored game or from the given difficulty. GRIDINIT drives
// the work: it reads the settings, creates the widgets, has buildItemStrip compose the pictures of
// the level's item set and calls fillGrid for a random start. A cell's item is an index into that
// set, not a picture number, so itemKinds, taken from the strip's height, must be known before the
// fill. A stored game is laid over the random fill rather than replacing it.
constexpr int kItemPicturesId = 310;
constexpr int kBackButtonId = 278;
constexpr int kSpeakerButtonId = 256;
constexpr int kBackMenuId = 277;
constexpr int kTimerId = 228;
constexpr int kLevelPlateId = 216;
constexpr int kDigitsId = 205;
constexpr int kComboBarId = 157;
constexpr int kFloorTilesId = 128;
constexpr int kPopupFontId = 129;
constexpr int kSeaId = 220;
constexpr int kFillRetryLimit = 10000;

// Turns one character of an item set into its row in the item pictures: '7' gives 7, 'A' gives 10
// and 'F' gives 15. Anything else, lower-case letters included, falls back to row 0.
int hexKind(char c) {
    if (c >= '1' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return 0;
}

// Kinds 0 to 6 are known from the first level on; the chest records the later ones.
constexpr int kFirstChestKind = 7;

}  // namespace

const char* itemSetForLevel(int level) {
    // Each set with the last level that plays it; a level 0 only comes from a damaged saved
    // game and plays level 1's set.
    static constexpr struct {
        int lastLevel;
        const char* set;
    } kSets[] = {{2, "0123456"},  {4, "1234567"},  {6, "2345678"},  {8, "3456789"}, {10, "456789A"},
                 {12, "56789AB"}, {14, "6789ABC"}, {16, "789ABCD"}, {19, "89ABCDE"}};
    // The sets are sorted by lastLevel, so the first entry that is not below the level wins: level
    // 3 passes over 2 and stops at 4, giving "1234567". Levels from 20 on run off the end and get
    // the last set.
    for (const auto& entry : kSets) {
        if (level <= entry.lastLevel) {
            return entry.set;
        }
    }
    return "9ABCDEF";
}

// Defined here rather than in the header, because the unique_ptr members point to classes that the
// header only forward-declares and the constructor needs their complete types.
GameGrid::GameGrid() = default;

// Relies on language and colorKey, so GRIDINIT must set both before its first call. The result is
// null when no picture could be loaded.
std::unique_ptr<Surface> GameGrid::wordsPicture(int id, bool keyed) const {
    // No language has pictures of its own under the empty name: that gives the English ones.
    std::unique_ptr<Surface> picture = loadLanguagePicture(id, language, false);
    if (picture && keyed) {
        picture->setColorKey(colorKey);
    }
    return picture;
}

// The observer is told of the effect even when there is no sound bank to play it.
void GameGrid::playEffect(SoundEffect effect) {
    if (sounds) {
        sounds->playEffect(effect);
    }
    if (effectObserver) {
        effectObserver(effect);
    }
}

std::int32_t GameGrid::totalPoints() const {
    return points ? points->total() : 0;
}

// Copies the pictures of the set, one below the other, into a strip of their own. For "1234567"
// and 28-pixel cells, item 0 comes from source rows 28 to 56 and lands at the top of the strip. If
// the pictures fail to load, itemStrip stays as it was.
void GameGrid::buildItemStrip(Rasterizer& rasterizer, const char* set) {
    std::unique_ptr<Surface> pictures = loadPicture(kItemPicturesId);
    if (!pictures) {
        return;
    }
    const int length = static_cast<int>(std::strlen(set));
    itemStrip = std::make_unique<Surface>(pictures->width(), cellSize * length);
    rasterizer.setRenderTarget(itemStrip.get());
    // The caller's shader and blending are put aside so that they do not alter the copied
    // pictures, and put back afterwards. The render target is not remembered: it ends up as null.
    PixelShader* shader = rasterizer.pixelShader();
    const int blending = rasterizer.blending();
    rasterizer.resetPixelShader();
    rasterizer.setBlending(255);
    for (int i = 0; i < length; ++i) {
        const int k = hexKind(set[i]);
        const Rect src{0, cellSize * k, pictures->width(), cellSize * (k + 1)};
        rasterizer.blit(0, cellSize * i, *pictures, &src);
    }
    rasterizer.setBlending(blending);
    rasterizer.setPixelShader(shader);
    rasterizer.setRenderTarget(nullptr);
}

// Tells whether item k at this slot would complete a line of three. Six pairs of neighbours are
// tried: the two on either side and the two nearest in each direction, first vertically and then
// horizontally. The bounds check comes before the cell access, so slots at the edge need no
// special care. The cell's own item is not looked at.
bool GameGrid::wouldMatch(int k, int col, int row) const {
    const auto same = [&](int c1, int r1, int c2, int r2) {
        return inGrid(c1, r1) && inGrid(c2, r2) && cells[c1][r1]->item == k &&
               cells[c2][r2]->item == k;
    };
    return same(col, row - 1, col, row + 1) || same(col, row - 1, col, row - 2) ||
           same(col, row + 1, col, row + 2) || same(col - 1, row, col + 1, row) ||
           same(col - 1, row, col - 2, row) || same(col + 1, row, col + 2, row);
}

// Gives every slot a new random item and a starting place above the board, from where it falls in.
void GameGrid::fillGrid() {
    for (auto& column : cells) {
        for (Cell* c : column) {
            // Slots not yet filled hold -1, which equals no item drawn, so wouldMatch does not
            // react to items left from an earlier fill.
            c->item = -1;
        }
    }
    for (int col = 0; col < gridCols; ++col) {
        // Rows go from the bottom up because each cell's height is reckoned from the cell below
        // it.
        for (int row = gridRows - 1; row >= 0; --row) {
            Cell& c = *cells[col][row];
            int k = randomRange(0, itemKinds);
            // Draws again while the item would complete a run. The limit makes the loop end even
            // when no item fits, for instance with a single kind; the last item drawn is then kept
            // although it matches.
            for (int rejected = 0; rejected < kFillRetryLimit && wouldMatch(k, col, row);
                 ++rejected) {
                k = randomRange(0, itemKinds);
            }
            c.item = static_cast<std::int8_t>(k);
            c.x = static_cast<std::int16_t>(gridX + cellSize * col);
            // Stacks the column above the screen with uneven gaps. With 28-pixel cells and a
            // random 30, the bottom cell starts at -28 - 30 - 20 = -78; a random 0 puts the next
            // one at -48 - 78 = -126. The fixed 20 keeps neighbours apart.
            int y = -cellSize - randomRange(0, 100) - 20;
            if (row < gridRows - 1) {
                y += cells[col][row + 1]->y;
            }
            c.y = static_cast<std::int16_t>(y);
            c.falling = 1;
            c.isBonus = 0;
        }
    }
    // The value -1 means that nothing is to be carried over. GRIDINIT sets both fields to -1
    // before its own call, so a new board skips these two steps.
    if (savedBonusKind > -1) {
        placeBonus(savedBonusKind, false);
    }
    if (savedComboValue > -1 && comboBar) {
        comboBar->setValue(savedComboValue);
    }
    // Comes last, since it must judge the finished arrangement, with any bonus piece in place.
    if (!findMove()) {
        forceMove();
    }
}

std::unique_ptr<GameGrid> GRIDINIT(Rasterizer& rasterizer, SoundKit& soundKit,
                                   const GridParams& params, SettingsFile* settings) {
    auto grid = std::make_unique<GameGrid>();
    GameGrid& g = *grid;
    g.settings = settings;
    g.language = params.language;
    g.colorKey = params.colorKey;
    g.screenWidth = rasterizer.backBuffer().width();
    g.screenHeight = rasterizer.backBuffer().height();
    const Pixel colorKey = params.colorKey;
    const std::int8_t cellSize = params.cellSize;
    // A time limit of 0 means a practice game. This one flag selects the highscores, the save
    // section, the timer's mode and the item set.
    const bool timedMode = params.difficulty.maxTime != 0;

    if (settings != nullptr) {
        settings->Load();
    }
    trace("000050 - GRIDINIT: Settings loaded");

    g.backButton.picture = loadPicture(kBackButtonId);
    g.backButton.x = 145;
    g.backButton.y = 260;
    g.backButton.frameWidth = 27;
    g.backButton.inset = 0;
    trace("000100 - GRIDINIT: Backbutton loaded");

    g.sounds = std::make_unique<SoundBank>(soundKit);
    g.sounds->setVolumes(kPlayVolumes);
    g.highscores = std::make_unique<HighscoreTable>(0);
    trace("000150 - GRIDINIT: Soundbank and highscore table created");

    if (settings != nullptr) {
        loadHighscores(*g.highscores, *settings, timedMode);
    }
    trace("000200 - GRIDINIT: Highscores loaded");

    const char* const section = saveSection(timedMode);
    // Can be true only with a store present, so the branches on it below use settings without
    // another null check.
    const bool restoring = settings != nullptr && settings->GetFlag(section, kSavedKey, 0) != 0;
    trace("000250 - GRIDINIT: Save section checked");

    // A restored game keeps the limit it was played with instead of the one from the difficulty.
    // The timer takes it on creation, and the elapsed time is set afterwards.
    std::int32_t allowance = static_cast<std::int32_t>(params.difficulty.maxTime);
    if (restoring) {
        allowance = settings->GetInt(section, "MAXTIME", 120);
    }
    g.timer = std::make_unique<GameTimer>(rasterizer, timedMode, kTimerId, 81, 254, 17, allowance,
                                          colorKey);
    if (restoring) {
        g.timer->setElapsed(settings->GetInt(section, "CURTIME", 1));
    }
    trace("000300 - GRIDINIT: Timer created");

    g.speakerButton.picture = loadKeyedPicture(kSpeakerButtonId, colorKey);
    g.speakerButton.x = 115;
    g.speakerButton.y = 260;
    g.speakerButton.frameWidth = 27;
    g.speakerButton.inset = 1;
    g.speakerButton.frame = 1;
    // The index of the last frame: a picture 135 pixels wide holds five frames of 27, giving 4,
    // which is also the value used without a picture.
    g.speakerButton.lastFrame =
        g.speakerButton.picture ? g.speakerButton.picture->width() / 27 - 1 : 4;
    g.speakerButton.frameDelay = 2;
    g.speakerButton.delayCounter = 1;
    trace("000350 - GRIDINIT: Speakerbutton loaded");

    g.finished = 0;
    g.fadeInAlpha = 255;
    g.quitToMenu = 0;
    trace("000400 - GRIDINIT: Flags set");

    if (restoring) {
        g.comboMax = static_cast<std::uint16_t>(settings->GetInt(section, "COMBOMAX", 100));
        g.incSteps = static_cast<std::uint8_t>(settings->GetInt(section, "INCSTEPS", 30));
        // Only the low eight bits count, so a stored 256 becomes level 0, which itemSetForLevel
        // still maps to the first set.
        g.level = static_cast<std::uint16_t>(settings->GetInt(section, "LEVEL", 1) & 0xFF);
    } else {
        g.comboMax = params.difficulty.comboMax;
        g.incSteps = params.difficulty.incSteps;
        g.level = params.difficulty.level;
    }
    g.timed = timedMode ? 1 : 0;
    // Read back from the timer, so it reflects a restored limit as well.
    g.maxTime = static_cast<std::uint32_t>(g.timer->timerMax());
    trace("000450 - GRIDINIT: Difficulty set");

    g.fader = std::make_unique<ScreenFader>(rasterizer);
    trace("000500 - GRIDINIT: Screen fader created");

    g.hintCol = -1;
    g.hintRow = -1;
    g.playTimeFrames = 0;
    // Read for a new game too, as the play time belongs to the mode's section and not to one saved
    // board.
    g.playTime = settings != nullptr
                     ? static_cast<std::uint32_t>(settings->GetInt(section, kPlayTimeKey, 0))
                     : 0;
    g.settleDelay = 5;
    g.backMenuPicture = g.wordsPicture(kBackMenuId, true);
    g.inputEnabled = 1;
    g.lastTimerStage = 0;
    g.idleFrames = 0;
    g.shuffling = 0;
    g.glow.glowLevel = 100;
    g.glow.rising = 1;
    trace("000550 - GRIDINIT: Back menu loaded");

    g.gridX = params.gridX;
    // A negative count would turn into a huge size when the columns are allocated below, so it is
    // treated as an empty grid.
    g.gridCols = params.gridCols > 0 ? params.gridCols : 0;
    g.gridY = params.gridY;
    g.gridRows = params.gridRows > 0 ? params.gridRows : 0;
    g.cellSize = cellSize;
    g.cellCount = static_cast<std::int16_t>(g.gridCols * g.gridRows);
    g.paused = 0;
    g.startPending = 1;
    trace("000600 - GRIDINIT: Geometry set");

    g.levelBoard =
        std::make_unique<GameLevelBoard>(rasterizer, g.level, g.wordsPicture(kLevelPlateId, true),
                                         kDigitsId, colorKey, 0, 296, 40, 299);
    trace("000650 - GRIDINIT: Level board created");

    g.rings = std::make_unique<RingEffect>(rasterizer);
    trace("000700 - GRIDINIT: Ring effect created");

    g.hintPicture = loadKeyedPicture(params.hintPictureId, colorKey);
    g.hintDelay = 0;
    // Avoids dividing by a zero cell size. Without a usable picture, hintFrames keeps its default.
    if (g.hintPicture && cellSize > 0) {
        g.hintFrames = static_cast<std::int8_t>(g.hintPicture->width() / cellSize);
    }
    g.hintFrame = 0;
    trace("000750 - GRIDINIT: Hint loaded");

    g.markerPicture = loadKeyedPicture(params.markerPictureId, colorKey);
    trace("000800 - GRIDINIT: Marker loaded");

    g.savedBonusKind = -1;
    g.savedComboValue = -1;
    g.BackMenuState = 0;
    // cells starts with empty columns, and each gets its rows in order. The slots hold plain
    // pointers while cellStore owns the objects; as every Cell has its own allocation, the
    // pointers stay valid while cellStore grows.
    g.cells.assign(static_cast<std::size_t>(g.gridCols), {});
    for (int col = 0; col < g.gridCols; ++col) {
        for (int row = 0; row < g.gridRows; ++row) {
            g.cellStore.push_back(std::make_unique<Cell>(static_cast<std::uint8_t>(cellSize)));
            Cell* c = g.cellStore.back().get();
            if (g.markerPicture && cellSize > 0) {
                c->markerDelay = 0;
                c->markerFrame = 0;
                c->markerFrames = static_cast<std::uint8_t>(g.markerPicture->width() / cellSize);
            }
            g.cells[col].push_back(c);
        }
    }
    trace("000850 - GRIDINIT: Cells created");

    // Needs the final level, restored or new, and must come before the strip, the item count and
    // the fill.
    g.itemSet = timedMode ? itemSetForLevel(g.level) : "0123456";
    g.buildItemStrip(rasterizer, g.itemSet.c_str());
    if (timedMode && settings != nullptr) {
        for (char c : g.itemSet) {
            const int kind = hexKind(c);
            // Kinds are recorded one higher than they are counted: level 3 plays "1234567", so
            // only kind 7 qualifies and is stored as "P8". The highest, kind 15, gives "P16",
            // which fits the buffer. The flags reach the store with the Save at the end.
            if (kind >= kFirstChestKind) {
                char key[8];
                std::snprintf(key, sizeof key, "P%d", kind + 1);
                settings->SetFlag("UNLOCKED", key, 1);
            }
        }
    }
    if (g.itemStrip) {
        g.itemStrip->setColorKey(colorKey);
        if (cellSize > 0) {
            // Seven pictures of 28 pixels make a strip 196 high, hence 7 kinds. fillGrid draws
            // from this range and restoreCells checks against it.
            g.itemKinds = static_cast<std::int8_t>(g.itemStrip->height() / cellSize);
        }
    }
    trace("000900 - GRIDINIT: Item strip built");

    g.comboBar =
        std::make_unique<GameComboBar>(rasterizer, kComboBarId, 20, 255, 36, g.comboMax, colorKey);
    if (restoring) {
        g.comboBar->setValue(static_cast<std::int16_t>(settings->GetInt(section, "COMBOVAL", 0)));
    }
    trace("000950 - GRIDINIT: Combo bar created");

    g.bonusPicture = loadKeyedPicture(params.bonusPictureId, colorKey);
    if (g.bonusPicture && cellSize > 0) {
        // restoreCells uses this count as the limit for stored bonus pieces, so it has to be set
        // before that call.
        g.bonusKinds = static_cast<std::int8_t>(g.bonusPicture->height() / cellSize);
    }
    trace("001000 - GRIDINIT: Bonus loaded");

    g.floor = std::make_unique<GameFloor>(rasterizer, g.gridX, g.gridY, g.gridCols, g.gridRows,
                                          cellSize, kFloorTilesId, colorKey);
    trace("001100 - GRIDINIT: Floor created");

    g.points = std::make_unique<PointsDisplay>(rasterizer, kPopupFontId, 27, colorKey);
    g.points->addPoints(restoring ? settings->GetInt(section, "TOTPOINTS", 0)
                                  : static_cast<std::int32_t>(params.difficulty.totalPoints));
    trace("001200 - GRIDINIT: Points created");

    // Receives a plain pointer to the strip, which the grid goes on owning; it is null if the item
    // pictures could not be loaded.
    g.explosions = std::make_unique<ExplosionEngine>(g.itemStrip.get());
    trace("001300 - GRIDINIT: Explosion engine created");

    // Follows the creation of the sound bank. Sound counts as enabled when the option was never
    // stored.
    if (settings != nullptr) {
        g.setSoundEnabled(settings->GetFlag("options", "soundenabled", 1) != 0);
    }
    trace("001400 - GRIDINIT: Sound option read");

    g.nameEntry =
        std::make_unique<NameEntry>(rasterizer, colorKey, g.sounds.get(), g.highscores.get());
    trace("001500 - GRIDINIT: Name entry created");

    g.coins = std::make_unique<Coins>(rasterizer, params.coinPictureId, cellSize, colorKey, 200,
                                      280, g.sounds.get());
    trace("001600 - GRIDINIT: Coins created");

    g.endPanel = std::make_unique<EndPanel>(rasterizer, colorKey, g.sounds.get());
    trace("001700 - GRIDINIT: End panel created");

    g.particles = std::make_unique<ParticleFire>();
    trace("001750 - GRIDINIT: Particle fire created");

    g.backgroundPicture = g.wordsPicture(params.backgroundPictureId, false);
    trace("001800 - GRIDINIT: Background loaded");

    // Needs the cells, the geometry, itemKinds and the combo bar, all set up above.
    g.fillGrid();
    trace("001850 - GRIDINIT: Grid filled");

    // Must follow fillGrid, which would otherwise overwrite the stored items. Positions and
    // falling flags are left alone, so a restored board drops in like a new one.
    if (restoring) {
        g.restoreCells(section);
    }
    trace("001900 - GRIDINIT: Gamestatus restored");

    g.sea = std::make_unique<Sea>(rasterizer, kSeaId, 224, 9, 10, 2, colorKey);
    trace("002000 - GRIDINIT: Sea created");

    // Takes a first snapshot of a countdown game, which the Save below writes out, so the section
    // describes this board from the start. It does nothing without a store.
    g.saveGameStatus();
    trace("002100 - GRIDINIT: Gamestatus saved");

    if (settings != nullptr) {
        settings->Save();
    }
    trace("002200 - GRIDINIT: Settings saved");
    return grid;
}

}  // namespace zindara
