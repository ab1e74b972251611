// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "board/BackMenu.h"
#include "board/BoardButtons.h"
#include "board/Cell.h"
#include "board/GameStatus.h"
#include "board/GridParams.h"
#include "board/SelectionGlow.h"
#include "board/StylusDispatch.h"
#include "platform/Pixel.h"
#include "platform/Rasterizer.h"
#include "platform/SoundKit.h"
#include "platform/Surface.h"
#include "sound/SoundEffect.h"

namespace zindara {

class SettingsFile;
class SoundBank;
class HighscoreTable;
class ScreenFader;
class Sea;
class GameFloor;
class ExplosionEngine;
class PointsDisplay;
class ParticleFire;
class EndPanel;
class GameComboBar;
class RingEffect;
class Coins;
class GameLevelBoard;
class GameTimer;
class NameEntry;

// What findRun measured: a line of equal items (a bonus piece matching any) from one cell.
struct RunRecord {
    std::int16_t bonusCol = -1;
    std::int16_t bonusRow = -1;
    std::int16_t length = 0;
    std::int8_t item = 0;  // the item of the first ordinary cell
};

// The board of one level.
class GameGrid {
  public:
    GameGrid();
    ~GameGrid();
    GameGrid(const GameGrid&) = delete;
    GameGrid& operator=(const GameGrid&) = delete;

    void updateAndDraw(Rasterizer& rasterizer);
    void stylusDown(int x, int y);
    void stylusUp();
    // Keys stand for the taps they name: Return and Space tap the cell under the cursor (and so
    // the end panel), Escape and the menu key the back button, S and M the speaker button.
    void keyDown(int key);
    void keyUp(int key);
    // Puts the open back menu over the board at once, for a window that stops its frames.
    void coverForPause(Rasterizer& rasterizer);
    // Closing the program during a timed board in play keeps the game, as the back menu's YES.
    void keepForLater();
    // Writes the store as closing the program now would (keepForLater, then the teardown), and
    // plays on.
    void storeForLater();
    // Not ended, not left: the player is busy with it.
    bool inPlay() const { return paused == 0 && quitToMenu == 0 && finished == 0; }

    // Set-up.
    void fillGrid();
    bool wouldMatch(int item, int col, int row) const;
    void buildItemStrip(Rasterizer& rasterizer, const char* itemSet);
    // A picture with words in the board's language (the English one where it has none).
    std::unique_ptr<Surface> wordsPicture(int id, bool keyed) const;

    // Selection and exchange.
    void swapStep(Cell& cell, int col, int row, int speed);
    void drawSpeakerButton(Rasterizer& rasterizer);
    void drawBackButton(Rasterizer& rasterizer);
    void drawBackMenu(Rasterizer& rasterizer);
    void setSoundEnabled(bool on);

    // Falling, clearing and refilling.
    bool scanRuns(bool probe);
    void findRun(RunRecord& record, bool horizontal, int col, int row) const;
    void startExplosion(Cell& cell);
    void explosionStep(Cell& cell, int col, int row);
    void burstAndRefill(Cell& cell, int col, int row);
    void fallStep(Cell& cell, int col, int row, int speed);
    void shuffleCountdown(Cell& cell, int col, int row);
    void drawCell(Rasterizer& rasterizer, int col, int row);
    bool anyFalling() const;

    // Scoring.
    void scoreRun(int x, int y, int count);
    void handleBonusRun(const RunRecord& record);

    // Possible moves, shuffle, bonus placement.
    bool findMove();
    void forceMove();
    void drawHint(Rasterizer& rasterizer);
    void startShuffle();
    void finishShuffle();
    // A BonusKind's number, or kAnyBonusKind for one at random.
    static constexpr int kAnyBonusKind = -1;
    void placeBonus(int kind, bool announce);

    // End of a level and the saved game.
    void checkLevelEnd();
    void saveGameStatus();
    // What the board leaves in the store: the highscores, the game for LOAD when it was left
    // through the back menu or `keep` asks for it (otherwise none), and the play time.
    void writeStore(bool keep);
    // Puts back every cell's item, bonus piece and vanished tile from a stored game.
    void restoreCells(const char* section);

    Cell& cell(int col, int row) { return *cells[col][row]; }
    const Cell& cell(int col, int row) const { return *cells[col][row]; }
    std::int32_t totalPoints() const;
    bool nameEntryFinished() const;

    // Every effect the board plays passes here; tests and tools may listen.
    std::function<void(SoundEffect)> effectObserver;

    // Selected cells pulse toward white.
    SelectionGlow glow;

    std::uint8_t startPending = 1;
    std::unique_ptr<Surface> itemStrip;
    std::unique_ptr<Surface> bonusPicture;
    std::unique_ptr<Surface> markerPicture;
    std::unique_ptr<Surface> hintPicture;
    std::unique_ptr<Surface> backgroundPicture;
    std::unique_ptr<Surface> backMenuPicture;
    BoardButton speakerButton;
    std::uint8_t soundOn = 1;
    BoardButton backButton;
    std::int16_t BackMenuState = 0;
    std::uint8_t inputEnabled = 1;
    std::uint8_t fadeInAlpha = 255;
    std::int8_t hintFrames = 6;
    std::int8_t hintFrame = 0;
    std::int8_t hintDelay = 0;
    std::uint8_t lastTimerStage = 0;
    std::int8_t savedBonusKind = -1;
    std::int16_t savedComboValue = -1;
    std::int16_t settleDelay = 5;
    std::uint8_t playTimeFrames = 0;
    std::uint32_t playTime = 0;
    // The keyboard cursor: shown from the first key until the next tap.
    std::int16_t cursorCol = 3;
    std::int16_t cursorRow = 3;
    std::uint8_t cursorShown = 0;
    BackMenuHighlight backMenuHighlight;
    std::int32_t hintCol = -1;
    std::int32_t hintRow = -1;
    std::unique_ptr<ScreenFader> fader;
    std::unique_ptr<Sea> sea;
    SettingsFile* settings = nullptr;
    std::unique_ptr<HighscoreTable> highscores;
    std::vector<std::unique_ptr<Cell>> cellStore;  // owns the cells
    std::vector<std::vector<Cell*>> cells;         // cells[col][row]: the slots
    std::unique_ptr<GameFloor> floor;
    std::unique_ptr<ExplosionEngine> explosions;
    std::unique_ptr<SoundBank> sounds;
    std::unique_ptr<PointsDisplay> points;
    std::unique_ptr<ParticleFire> particles;
    std::unique_ptr<EndPanel> endPanel;
    std::unique_ptr<GameComboBar> comboBar;
    std::unique_ptr<RingEffect> rings;
    std::unique_ptr<Coins> coins;
    std::unique_ptr<GameLevelBoard> levelBoard;
    std::unique_ptr<GameTimer> timer;
    std::unique_ptr<NameEntry> nameEntry;
    std::uint8_t nameEntryDone = 0;  // no entry is due (also without a name-entry object)
    std::uint8_t paused = 0;
    std::uint8_t shuffling = 0;
    std::int8_t cellSize = 28;
    std::int8_t itemKinds = 7;
    std::int8_t bonusKinds = 3;
    std::int16_t gridCols = 8;
    std::int16_t gridRows = 8;
    std::int16_t gridX = 9;
    std::int16_t gridY = 10;
    std::int16_t cellCount = 64;
    std::uint32_t idleFrames = 0;
    std::string itemSet;
    // Where the pictures with words come from: the language's own, or English when empty.
    std::string language;
    Pixel colorKey = kMagenta;
    int screenWidth = 240;
    int screenHeight = 320;

    // Levelfinish: what the shell reads once the board has finished.
    std::uint8_t incSteps = 0;
    std::uint16_t level = 0;
    std::uint16_t comboMax = 0;
    std::uint32_t finalPoints = 0;
    std::uint8_t timed = 0;
    std::uint32_t maxTime = 0;
    std::uint8_t finished = 0;
    std::uint8_t levelComplete = 0;
    std::uint8_t quitToMenu = 0;

  private:
    // The keyboard's corner brackets on the board: its cursor and the sign's answers.
    static constexpr int kFocusCornerLength = 9;
    // The tiles of the fade to black when the board closes.
    static constexpr int kCloseTileSize = 40;

    void playEffect(SoundEffect effect);
    // Once the end panel is done: whether a lost game's score asks for a name.
    void decideNameEntry();
    void markNameEntryFinished();
    bool inGrid(int col, int row) const {
        return col >= 0 && col < gridCols && row >= 0 && row < gridRows;
    }
    bool slotOf(const Cell& target, int& col, int& row) const;
    GridArea gridArea() const;
    void press(int x, int y);
    void tapCell(int col, int row);
    // Open and not yet answered: the sign takes every tap and key.
    bool backMenuOpen() const;
    // Opening or open: keys act on the sign alone (its answers wait until it is open).
    bool backMenuTakesKeys() const { return BackMenuState > 0; }
    void tapBackMenu(int x, int y);
    void backMenuKey(int key);
    void answerBackMenu(BackMenuAnswer answer);
    bool tapSpeakerButton(int x, int y);
    bool toggleSound();
    bool tapBackButton(int x, int y);
    bool canOpenBackMenu() const;
    // A key or button opens it with its highlight shown, a tap without.
    bool openBackMenu(bool byKey);
    void moveCursor(int dCol, int dRow);
    void drawCursor(Rasterizer& rasterizer);
    void burstFragments(int col, int row, int item);
    void sparkBurst(int col, int row);
    void burstEveryCellUnseen();
    void finishWon();
    void finishLost();
    bool tryBonusAt(int col, int row, int kind);
    void teardown();
};

// The item set of a timed level (practice games always play "0123456").
const char* itemSetForLevel(int level);

// Builds the board of one level. The rasterizer serves the set-up only; the store may be null.
std::unique_ptr<GameGrid> GRIDINIT(Rasterizer& rasterizer, SoundKit& soundKit,
                                   const GridParams& params, SettingsFile* settings);

}  // namespace zindara
