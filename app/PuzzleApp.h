// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "app/FramePacer.h"
#include "app/LevelParams.h"
#include "board/GameGrid.h"
#include "frontend/FrontEnd.h"
#include "lang/Catalogue.h"
#include "platform/Game.h"
#include "settings/SettingsFile.h"

namespace zindara {

// The store's one-byte scrambling key; every build uses the same, so files move between them.
constexpr std::uint8_t kSettingsKey = 0x4B;
constexpr const char* kSettingsFileName = "zindara.dat";
constexpr const char* kWindowTitle = "Zindara";

struct AppOptions {
    AppOptions() = default;
    explicit AppOptions(std::string settings, std::string language = {})
        : settingsPath(std::move(settings)), language(std::move(language)) {}

    // Empty: "zindara.dat" in the game's data folder. Otherwise the settings file's own path.
    std::string settingsPath;
    // The language of the text screens ("de", "pt_BR"); empty or unknown: English.
    std::string language;
};

// The application: owns the settings store and exactly one screen, the front end or the board,
// and switches between them.
class PuzzleApp : public Game {
  public:
    explicit PuzzleApp(Host& host, AppOptions options = {});
    ~PuzzleApp() override;

    bool onInit() override;
    void onShutdown() override;
    void onFrame() override;
    void onSuspend() override;
    void onStoreNow() override;
    void onKeyDown(int key) override;
    void onKeyUp(int key) override;
    void onStylusDown(int x, int y) override;
    void onStylusMove(int x, int y) override;
    void onStylusUp(int x, int y) override;
    // A board in play, not ended and not waiting at the back-menu sign.
    bool keepsScreenAwake() const override;
    int resourceStage() const override;
    int inputResourceStage() const override;

    // Acts in the next frame as if the front end had asked for a game of that mode.
    void requestStart(bool practice) { pendingStart_ = practice; }

    std::uint32_t mode = 0;  // 0 = front end, 1 = board
    std::int8_t vgaShift = 0;

    const GameGrid* board() const { return board_.get(); }
    const FrontEnd* frontEnd() const { return frontEnd_.get(); }
    const Translation& translation() const { return translation_; }
    SettingsFile* settings() { return settings_.get(); }

  private:
    void startGame(Rasterizer& rasterizer, bool practice);
    void endBoard(Rasterizer& rasterizer);
    void buildBoard(Rasterizer& rasterizer, const LevelParams& params);

    AppOptions options_;
    Translation translation_;  // outlives every front end, which reads it
    std::unique_ptr<FramePacer> pacer_;
    std::unique_ptr<GameGrid> board_;
    std::unique_ptr<FrontEnd> frontEnd_;
    std::unique_ptr<SettingsFile> settings_;
    std::optional<bool> pendingStart_;
};

}  // namespace zindara
