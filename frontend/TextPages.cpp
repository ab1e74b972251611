// SPDX-License-Identifier: GPL-3.0-or-later
#include "frontend/TextPages.h"

#include <array>

namespace zindara {

namespace {

// Leading spaces (11 pixels) and s (3 pixels) place every line; an illustration line ("    sX")
// hangs 100 pixels down, so the lines below it stay empty.
constexpr std::array<const char*, 173> kHelpLines = {
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",  // 1 to 30
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    " PLAYERS MUST MATCH",   // 31
    " THE ITEMS ON SCREEN",  // 32
    " IN LINES OF THREE",    // 33
    " (OR MORE) ITEMS OF",   // 34
    " SAME TYPE.",           // 35
    "",
    "",                     // 36 to 37
    "     THEY CAN MATCH",  // 38
    "      HORIZONTALLY",   // 39
    "    sb",               // 40
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",                    // 41 to 48
    "     OR VERTICALLY",  // 49
    "    sa",              // 50
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",                    // 51 to 59
    " YOU MUST SWAP TWO",  // 60
    " CELLS IN ORDER TO",  // 61
    " MATCH THE CORRECT",  // 62
    " SEQUENCE.",          // 63
    "",
    "",                      // 64 to 65
    "    SELECT THE FIRST",  // 66
    "     CELL WITH YOUR",   // 67
    "        STYLUS",        // 68
    "    sc",                // 69
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",                     // 70 to 77
    "    THEN SELECT THE",  // 78
    "     SECOND CELL",     // 79
    "    sd",               // 80
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",                       // 81 to 88
    " SELECTED CELLS WILL",   // 89
    " BE SWAPPED. THREE OR",  // 90
    " MORE CONSECUTIVE",      // 91
    " ITEMS OF SAME TYPE",    // 92
    " WILL EXPLODE",          // 93
    "    se",                 // 94
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",                      // 95 to 102
    " CELLS WILL BACK TO",   // 103
    " THEIR ORIGINAL",       // 104
    " POSITION IF MOVE IS",  // 105
    " NOT VALID. YOU ARE",   // 106
    " ONLY ALLOWED TO",      // 107
    " MAKE A SWAP IF IT",    // 108
    " WILL RESULT IN",       // 109
    " ITEMS DESTROY!",       // 110
    "",
    "",                     // 111 to 112
    " WHEN SOME ITEMS",     // 113
    " ARE DESTROYED, THE",  // 114
    " FLOOR UNDER THEM",    // 115
    " WILL VANISH",         // 116
    "    sf",               // 117
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",                    // 118 to 125
    " WHEN ENTIRE FLOOR",  // 126
    " IS VANISHED THE",    // 127
    " LEVEL IS",           // 128
    " COMPLETED!",         // 129
    "",
    "",
    "",                    // 130 to 132
    " IN NORMAL MODE",     // 133
    " YOU MUST COMPLETE",  // 134
    " LEVEL BEFORE THE",   // 135
    " END OF GREEN",       // 136
    " TIMEBAR AT THE",     // 137
    " BOTTOM OF SCREEN",   // 138
    "    sh",              // 139
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",                  // 140 to 147
    " WHEN YOU MAKE",    // 148
    " POINTS YOU ALSO",  // 149
    " GAIN COMBO!",      // 150
    "    sg",            // 151
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",                       // 152 to 159
    " WHEN COMBO GAUGE",      // 160
    " IS FULL, A BONUS",      // 161
    " WILL APPEAR ON",        // 162
    " THE SCREEN.",           // 163
    " BONUS PIECES ARE",      // 164
    " NEUTRAL AND WILL",      // 165
    " EXPLODE WHEN YOU",      // 166
    " PLACE THEM NEAR",       // 167
    " TWO OR MORE ITEMS",     // 168
    " OF SAME TYPE.",         // 169
    " SEVERAL BONUSES ARE",   // 170
    " AVAILABLE AND EACH",    // 171
    " BONUS HAVE DIFFERENT",  // 172
    " EFFECT ON GAMEFIELD!",  // 173
};
// In the credits font b, c, g, x, m and j are role icons and l is the banner. Every part of the
// game was made by its own developers; the libraries and ingredients are named where they served,
// in the short form of the notices in CREDITS (which docs/PICTURES.md repeats).
constexpr std::array<const char*, 76> kCreditsLines = {
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",  // 1 to 25
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "     ZINDARA V1.2",      // 26
    "   ZINDARA DEVELOPERS",  // 27: the maker
    "      ZINDARA.ORG",      // 28
    "",
    "",
    "",
    "",                       // 29 to 32
    "     bCREATED BY",       // 33
    "   ZINDARA DEVELOPERS",  // 34
    "",
    "",
    "",                       // 35 to 37
    "   cPROGRAMMED BY",      // 38
    "   ZINDARA DEVELOPERS",  // 39
    "",
    "",
    "",                       // 40 to 42
    "   sADDITIONAL CODING",  // 43
    "     SDL2, SDL2_IMAGE",  // 44
    "         LIBXMP",        // 45
    "",
    "",
    "",                         // 46 to 48
    "     gGRAPHIC BY",         // 49
    "   ZINDARA DEVELOPERS",    // 50
    "  CINZEL, IM FELL (OFL)",  // 51: the fonts of every picture
    " TWEMOJI: TWITTER CC-BY",  // 52: the emoji artwork (CC BY 4.0), changed
    "",
    "",
    "",                       // 53 to 55
    "     xSOUND BY",         // 56
    "   ZINDARA DEVELOPERS",  // 57
    "",
    "",
    "",                       // 58 to 60
    "   smINGAME MUSIC BY",   // 61
    "   ZINDARA DEVELOPERS",  // 62
    "   l",                   // 63
    "",
    "",
    "",                       // 64 to 66
    "   jBETATESTING BY",     // 67
    "   ZINDARA DEVELOPERS",  // 68
    "       GOOGLETEST",      // 69
    "   ADDRESSSANITIZER",    // 70
    "    THE REPLAY TOOL",    // 71
    "",
    "",
    "",                     // 72 to 74
    "     AVAILABLE ON",    // 75
    "     LINUX DESKTOPS",  // 76
};

}  // namespace

std::span<const char* const> helpLines() {
    return kHelpLines;
}
std::span<const char* const> creditsLines() {
    return kCreditsLines;
}

}  // namespace zindara
