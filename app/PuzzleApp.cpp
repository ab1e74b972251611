// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/PuzzleApp.h"

#include <algorithm>

#include "frontend/ResourceStages.h"
#include "platform/FrameRate.h"
#include "platform/Random.h"

namespace zindara {

PuzzleApp::PuzzleApp(Host& host, AppOptions options) : Game(host), options_(std::move(options)) {}

PuzzleApp::~PuzzleApp() = default;

bool PuzzleApp::onInit() {
    setRandomClock(&host().clock());
    const ScreenMetrics screen = host().screenMetrics();
    vgaShift = ((screen.width == 480 && screen.height == 640) ||
                (screen.width == 640 && screen.height == 480))
                   ? 1
                   : 0;
    if (options_.settingsPath.empty()) {
        settings_ = std::make_unique<SettingsFile>(kSettingsFileName, true);
    } else {
        settings_ = std::make_unique<SettingsFile>(options_.settingsPath, false);
    }
    settings_->SetKey(kSettingsKey);
    board_.reset();
    mode = 0;
    Rasterizer& rasterizer = host().display().lock();
    translation_ = Translation::load(options_.language);
    frontEnd_ =
        std::make_unique<FrontEnd>(rasterizer, 0, *settings_, host().soundKit(), &translation_);
    pacer_ = std::make_unique<FramePacer>(host().clock(), kFramesPerSecond);
    return true;
}

void PuzzleApp::onFrame() {
    Rasterizer& rasterizer = host().display().lock();
    bool quit = false;

    // Needing a front end means that a start requested while a board is open stays pending until
    // the player is back at the menu.
    if (frontEnd_ && (frontEnd_->startGameRequested || pendingStart_)) {
        // The optional's presence says that a start was requested and its value says which mode,
        // so a pending false still starts a normal game. The front end's choice is read here
        // because startGame destroys that object.
        const bool practice = pendingStart_ ? *pendingStart_ : frontEnd_->practiceModeChosen != 0;
        pendingStart_.reset();
        startGame(rasterizer, practice);
    }
    if (mode == 0 && frontEnd_) {
        frontEnd_->updateAndDraw(rasterizer);
        // The request is only remembered here, so the frame is still paced and presented before
        // the host is told to shut down.
        quit = frontEnd_->quitRequested != 0;
    }
    // This is a separate test, not an else, because startGame may have set mode to 1 above; the
    // new board then draws in the same frame.
    if (mode == 1 && board_) {
        board_->updateAndDraw(rasterizer);
        if (board_->finished) {
            endBoard(rasterizer);
        }
    }
    pacer_->waitForNextFrame();
    host().display().present();
    if (quit) {
        host().shutdown();
    }
}

void PuzzleApp::startGame(Rasterizer& rasterizer, bool practice) {
    if (practice) {
        // A practice game never resumes a stored practice game.
        settings_->Load();
        settings_->SetFlag(saveSection(false), kSavedKey, 0);
        settings_->SetInt(saveSection(false), kPlayTimeKey, 0);
        settings_->Save();
    }
    // The front end goes first, so its mixer has closed the audio device before the board's
    // opens one: some devices cannot be opened twice.
    frontEnd_.reset();
    buildBoard(rasterizer, firstLevel(practice));
    mode = 1;
}

void PuzzleApp::buildBoard(Rasterizer& rasterizer, const LevelParams& p) {
    GridParams params;
    params.difficulty = p;
    // The language chooses the pictures with words alone: the saved game is the same in all.
    params.language = translation_.isEnglish() ? std::string() : translation_.language;
    board_ = GRIDINIT(rasterizer, host().soundKit(), params, settings_.get());
}

void PuzzleApp::endBoard(Rasterizer& rasterizer) {
    if (board_->quitToMenu || !board_->levelComplete) {
        board_.reset();  // the teardown stores the game status first
        frontEnd_ =
            std::make_unique<FrontEnd>(rasterizer, 1, *settings_, host().soundKit(), &translation_);
        mode = 0;
        return;
    }
    const LevelParams next = nextLevel(board_->incSteps, board_->level, board_->comboMax,
                                       board_->finalPoints, board_->timed != 0, board_->maxTime);
    board_.reset();  // its teardown writes the store before the next board reads it
    buildBoard(rasterizer, next);
}

// keepForLater has to run while the board is alive. The settings go last because the board was
// given a plain pointer to them and its teardown writes the game status there.
void PuzzleApp::onShutdown() {
    if (mode == 1 && board_) {
        board_->keepForLater();
    }
    pacer_.reset();
    board_.reset();
    frontEnd_.reset();
    settings_.reset();
}

bool PuzzleApp::keepsScreenAwake() const {
    // The open back-menu sign stops the clock: a player who walks away may get the screensaver.
    return mode == 1 && board_ && board_->inPlay() && board_->BackMenuState == 0;
}

int PuzzleApp::resourceStage() const {
    if (mode == 0 && frontEnd_ && !frontEnd_->startGameRequested && !pendingStart_) {
        return stageNumber(frontEnd_->resourceStage());
    }
    return kLastStage;
}

int PuzzleApp::inputResourceStage() const {
    if (mode == 0 && frontEnd_) {
        return std::max(stageNumber(frontEnd_->inputResourceStage()), resourceStage());
    }
    return kLastStage;
}

// Stores the game in progress without ending it: the board and the mode stay as they are, so play
// can go on afterwards.
void PuzzleApp::onStoreNow() {
    if (mode == 1 && board_) {
        board_->storeForLater();
    }
}

void PuzzleApp::onSuspend() {
    // No frame runs until the window comes back: cover the board now, once.
    if (mode == 1 && board_) {
        board_->coverForPause(host().display().lock());
        host().display().present();
    }
}

void PuzzleApp::onKeyDown(int key) {
    if (mode == 0 && frontEnd_) {
        frontEnd_->keyDown(key);
    } else if (mode == 1 && board_) {
        board_->keyDown(key);
    }
}

void PuzzleApp::onKeyUp(int key) {
    if (mode == 0 && frontEnd_) {
        frontEnd_->keyUp(key);
    } else if (mode == 1 && board_) {
        board_->keyUp(key);
    }
}

void PuzzleApp::onStylusDown(int x, int y) {
    x >>= vgaShift;
    y >>= vgaShift;
    if (mode == 0 && frontEnd_) {
        frontEnd_->onStylusDown(x, y);
    } else if (mode == 1 && board_) {
        board_->stylusDown(x, y);
    }
}

void PuzzleApp::onStylusMove(int, int) {}

void PuzzleApp::onStylusUp(int x, int y) {
    x >>= vgaShift;
    y >>= vgaShift;
    if (mode == 0 && frontEnd_) {
        frontEnd_->onStylusUp(x, y);
    } else if (mode == 1 && board_) {
        board_->stylusUp();
    }
}

}  // namespace zindara
