// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>

namespace zindara {

// The front end's timeline: every tick that means something, as one table of phases. A phase
// that holds stands still at its last tick until a tap moves the counter on.
enum class Phase : std::uint8_t {
    kOpeningMusic,   // the first opening piece starts
    kSplashIn,       // the maker's splash fades in
    kSplashShown,    // nothing drawn: the back buffer keeps the splash
    kSplashOut,      // the splash fades out
    kSeaIn,          // the sunset sea fades in
    kSea,            // the sea alone
    kBurnIn,         // the title burns in from the top; the burning sound starts
    kPirateIn,       // the whole title, the pirate fades in
    kPirate,         // the pirate animates
    kOpeningEnd,     // the finished title: where a tap or the end of the music skips to
    kTitle,          // the title with its MENU button (holds)
    kTitleOut,       // the title fades out over the sea
    kPageSwap,       // the title picture gives way to the menu page
    kPageIn,         // the menu page fades in
    kMenuArrives,    // the menu buttons and the chest are set up
    kMenu,           // the main menu (holds)
    kPracticeStart,  // fade to black, then the practice game is requested
    kDialog,         // the continue dialog (holds)
    kTimedStart,     // fade to black, then the timed game is requested
    kCreditsEnter,   // the menu buttons leave
    kCreditsBuilt,   // the credits roll is made
    kCredits,        // the credits roll (holds)
    kCreditsLeave,   // the roll fades out, the menu buttons come back
    kHighscoresEnter,
    kHighscoresBuilt,
    kHighscores,
    kHighscoresLeave,
    kHelpEnter,
    kHelpBuilt,
    kHelp,
    kHelpLeave,
    kCount
};

// What happens on the first tick of a phase.
enum class PhaseEntry : std::uint8_t {
    kNone,
    kStartOpeningMusic,
    kLightTitle,      // the burning sound resumes, the burn-in starts from the top
    kShowTitleMenu,   // the seagull is launched, MENU shown on the title
    kLoadMenuPage,    // the menu page replaces the title picture
    kAddMenuButtons,  // buttons 1 to 9 added, the chest shown
    kBuildCredits,    // these three after the frame's drawing, so the list shows one frame later
    kBuildHighscores,
    kBuildHelp,
};

struct PhaseSpan {
    Phase phase;
    int first;
    int last;
    bool holds;
    bool hearsTaps;  // false: the stylus is ignored (the sub-screens' transitions)
    PhaseEntry entry;
};

// In the order of the ticks. Ticks between the phases are never reached by counting.
inline constexpr std::array<PhaseSpan, static_cast<std::size_t>(Phase::kCount)> kTimeline = {{
    {Phase::kOpeningMusic, 1, 1, false, true, PhaseEntry::kStartOpeningMusic},
    {Phase::kSplashIn, 2, 49, false, true, PhaseEntry::kNone},
    {Phase::kSplashShown, 50, 90, false, true, PhaseEntry::kNone},
    {Phase::kSplashOut, 91, 141, false, true, PhaseEntry::kNone},
    {Phase::kSeaIn, 142, 191, false, true, PhaseEntry::kNone},
    {Phase::kSea, 192, 242, false, true, PhaseEntry::kNone},
    {Phase::kBurnIn, 243, 340, false, true, PhaseEntry::kLightTitle},
    {Phase::kPirateIn, 341, 390, false, true, PhaseEntry::kNone},
    {Phase::kPirate, 391, 538, false, true, PhaseEntry::kNone},
    {Phase::kOpeningEnd, 539, 539, false, true, PhaseEntry::kNone},
    {Phase::kTitle, 540, 541, true, true, PhaseEntry::kShowTitleMenu},
    {Phase::kTitleOut, 560, 574, false, true, PhaseEntry::kNone},
    {Phase::kPageSwap, 575, 575, false, true, PhaseEntry::kLoadMenuPage},
    {Phase::kPageIn, 576, 589, false, true, PhaseEntry::kNone},
    {Phase::kMenuArrives, 590, 590, false, true, PhaseEntry::kAddMenuButtons},
    {Phase::kMenu, 591, 591, true, true, PhaseEntry::kNone},
    {Phase::kPracticeStart, 600, 625, false, true, PhaseEntry::kNone},
    {Phase::kDialog, 700, 700, true, true, PhaseEntry::kNone},
    {Phase::kTimedStart, 800, 825, false, true, PhaseEntry::kNone},
    {Phase::kCreditsEnter, 899, 925, false, false, PhaseEntry::kNone},
    {Phase::kCreditsBuilt, 926, 926, false, true, PhaseEntry::kBuildCredits},
    {Phase::kCredits, 927, 927, true, true, PhaseEntry::kNone},
    {Phase::kCreditsLeave, 949, 1000, false, false, PhaseEntry::kNone},
    {Phase::kHighscoresEnter, 1999, 2025, false, false, PhaseEntry::kNone},
    {Phase::kHighscoresBuilt, 2026, 2026, false, true, PhaseEntry::kBuildHighscores},
    {Phase::kHighscores, 2027, 2027, true, true, PhaseEntry::kNone},
    {Phase::kHighscoresLeave, 2049, 2100, false, false, PhaseEntry::kNone},
    {Phase::kHelpEnter, 3999, 4025, false, false, PhaseEntry::kNone},
    {Phase::kHelpBuilt, 4026, 4026, false, false, PhaseEntry::kBuildHelp},
    {Phase::kHelp, 4027, 4027, true, true, PhaseEntry::kNone},
    {Phase::kHelpLeave, 4049, 4100, false, false, PhaseEntry::kNone},
}};

// From this tick on, the end of the opening music ends the opening instead of starting its
// second piece.
inline constexpr int kOpeningMusicTurn = 290;

// The sub-screens' sequences, counted from their phases' first ticks: a menu button goes or
// comes back every kButtonSpacing frames, and a list fades out over kListFadeFrames.
inline constexpr int kButtonSpacing = 5;
inline constexpr int kListFadeFrames = 26;

constexpr const PhaseSpan& span(Phase p) {
    return kTimeline[static_cast<std::size_t>(p)];
}
constexpr int firstTick(Phase p) {
    return span(p).first;
}
constexpr int lastTick(Phase p) {
    return span(p).last;
}
constexpr bool within(Phase p, int tick) {
    return tick >= span(p).first && tick <= span(p).last;
}
// The tick counts from a phase's first one.
constexpr int since(Phase p, int tick) {
    return tick - span(p).first;
}

// One past a hold: the counter steps back there.
constexpr bool isHoldBreach(int tick) {
    for (const PhaseSpan& s : kTimeline) {
        if (s.holds && tick == s.last + 1) {
            return true;
        }
    }
    return false;
}

constexpr PhaseEntry entryAt(int tick) {
    for (const PhaseSpan& s : kTimeline) {
        if (tick == s.first) {
            return s.entry;
        }
    }
    return PhaseEntry::kNone;
}

constexpr bool hearsTaps(int tick) {
    for (const PhaseSpan& s : kTimeline) {
        if (tick >= s.first && tick <= s.last) {
            return s.hearsTaps;
        }
    }
    return true;
}

constexpr bool timelineInOrder() {
    for (std::size_t i = 0; i < kTimeline.size(); ++i) {
        if (static_cast<std::size_t>(kTimeline[i].phase) != i ||
            kTimeline[i].first > kTimeline[i].last ||
            (i > 0 && kTimeline[i - 1].last >= kTimeline[i].first)) {
            return false;
        }
    }
    return true;
}
static_assert(timelineInOrder(), "one row per phase, in order, not overlapping");

// The front end's buttons, by id.
enum ButtonId : int {
    kTitleMenuButton = 0,
    kNormalModeButton = 1,
    kPracticeModeButton = 2,
    kHighscoresButton = 3,
    kHowToPlayButton = 4,
    kCreditsButton = 5,
    kQuitButton = 6,
    kHighscoresMenuButton = 7,
    kMoreButton = 8,
    kHelpMenuButton = 9,
};

}  // namespace zindara
