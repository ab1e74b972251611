// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

#include "frontend/Timeline.h"
#include "platform/ResourceTable.h"

namespace zindara {

// The program's resources in the order the game first needs them. A program whose resources
// arrive after its start (the browser's, in one file a stage: tools/web/MakePacks.cpp writes
// them from this table) runs a frame only once the stages it needs are in; stage N needs the
// stages before it too. Every resource not named here belongs to the last stage.
enum class Stage : std::uint8_t {
    kStart,       // the first frame: the opening music and the splash
    kSea,         // the sunset sea
    kTitle,       // the title burning in, its sound, and the second opening piece
    kPirate,      // the pirate and his sounds
    kTitleMenu,   // MENU on the title, the seagull and its cries
    kMenu,        // the menu page, its music, its buttons' sounds, the chest and the dialog
    kEverything,  // the boards, the sub-screens, and the rest
    kCount
};

inline constexpr int kStageCount = static_cast<int>(Stage::kCount);
inline constexpr int kLastStage = kStageCount - 1;

struct StagedResource {
    ResourceType type;
    int id;
    Stage stage;
};

// In the order needed within a stage.
inline constexpr StagedResource kStagedResources[] = {
    {ResourceType::Wave, 288, Stage::kStart},    // the opening music, from the first frame
    {ResourceType::Bitmap, 183, Stage::kStart},  // the maker's splash
    {ResourceType::Bitmap, 174, Stage::kSea},
    {ResourceType::Bitmap, 175, Stage::kSea},
    {ResourceType::Bitmap, 177, Stage::kSea},
    {ResourceType::Bitmap, 178, Stage::kSea},
    {ResourceType::Bitmap, 179, Stage::kSea},
    {ResourceType::Bitmap, 180, Stage::kSea},
    {ResourceType::Bitmap, 181, Stage::kSea},
    {ResourceType::Bitmap, 182, Stage::kSea},
    {ResourceType::Bitmap, 184, Stage::kTitle},  // the title
    {ResourceType::Bitmap, 193, Stage::kTitle},  // its flames
    // The burning sound: the front end starts its channel paused at once, and its bytes are
    // needed when the burn-in resumes it.
    {ResourceType::Wave, 241, Stage::kTitle},
    {ResourceType::Wave, 287, Stage::kTitle},    // the second opening piece
    {ResourceType::Bitmap, 213, Stage::kPirate},
    {ResourceType::Wave, 314, Stage::kPirate},
    {ResourceType::Wave, 243, Stage::kPirate},
    {ResourceType::Bitmap, 273, Stage::kTitleMenu},  // the buttons' captions
    {ResourceType::Bitmap, 189, Stage::kTitleMenu},  // the seagull
    {ResourceType::Wave, 238, Stage::kTitleMenu},
    {ResourceType::Wave, 239, Stage::kTitleMenu},
    {ResourceType::Wave, 240, Stage::kTitleMenu},
    {ResourceType::Wave, 274, Stage::kTitleMenu},  // the clicks
    {ResourceType::Wave, 275, Stage::kTitleMenu},
    {ResourceType::Wave, 276, Stage::kTitleMenu},
    {ResourceType::Bitmap, 279, Stage::kMenu},  // the menu page
    {ResourceType::Wave, 286, Stage::kMenu},    // its music
    {ResourceType::Bitmap, 311, Stage::kMenu},  // the chest
    {ResourceType::Wave, 151, Stage::kMenu},
    {ResourceType::Wave, 249, Stage::kMenu},
    {ResourceType::Bitmap, 280, Stage::kMenu},  // the continue dialog
    {ResourceType::Bitmap, 312, Stage::kMenu},  // the chest's panel
    {ResourceType::Bitmap, 310, Stage::kMenu},
    {ResourceType::Bitmap, 315, Stage::kMenu},
};

constexpr Stage stageOf(ResourceType type, int id) {
    for (const StagedResource& r : kStagedResources) {
        if (r.type == type && r.id == id) {
            return r.stage;
        }
    }
    return Stage::kEverything;
}

// What each front-end phase draws and plays, by the order of Phase. The sub-screens take
// everything: their fonts and pictures follow the menu's.
inline constexpr std::array<Stage, static_cast<std::size_t>(Phase::kCount)> kPhaseStages = {{
    Stage::kStart,       // kOpeningMusic
    Stage::kStart,       // kSplashIn
    Stage::kStart,       // kSplashShown
    Stage::kStart,       // kSplashOut
    Stage::kSea,         // kSeaIn
    Stage::kSea,         // kSea
    Stage::kTitle,       // kBurnIn
    Stage::kPirate,      // kPirateIn
    Stage::kPirate,      // kPirate
    Stage::kPirate,      // kOpeningEnd
    Stage::kTitleMenu,   // kTitle
    Stage::kTitleMenu,   // kTitleOut
    Stage::kMenu,        // kPageSwap
    Stage::kMenu,        // kPageIn
    Stage::kMenu,        // kMenuArrives
    Stage::kMenu,        // kMenu
    Stage::kMenu,        // kPracticeStart
    Stage::kMenu,        // kDialog
    Stage::kMenu,        // kTimedStart
    Stage::kEverything,  // kCreditsEnter
    Stage::kEverything,  // kCreditsBuilt
    Stage::kEverything,  // kCredits
    Stage::kEverything,  // kCreditsLeave
    Stage::kEverything,  // kHighscoresEnter
    Stage::kEverything,  // kHighscoresBuilt
    Stage::kEverything,  // kHighscores
    Stage::kEverything,  // kHighscoresLeave
    Stage::kEverything,  // kHelpEnter
    Stage::kEverything,  // kHelpBuilt
    Stage::kEverything,  // kHelp
    Stage::kEverything,  // kHelpLeave
}};

// The stage a front-end frame at this tick needs; a tick between phases (never reached by
// counting) takes the phase before it.
constexpr Stage phaseStageAt(int tick) {
    Stage stage = Stage::kStart;
    for (std::size_t i = 0; i < kTimeline.size() && kTimeline[i].first <= tick; ++i) {
        stage = kPhaseStages[i];
    }
    return stage;
}

constexpr bool stagesInOrder() {
    for (std::size_t i = 1; i < kPhaseStages.size(); ++i) {
        if (kPhaseStages[i] < kPhaseStages[i - 1]) {
            return false;
        }
    }
    return true;
}
static_assert(stagesInOrder(), "the front end's phases need ever later stages");

constexpr int stageNumber(Stage stage) {
    return static_cast<int>(stage);
}

}  // namespace zindara
