// SPDX-License-Identifier: GPL-3.0-or-later
// The words the picture tool draws in every language: each is a message of the translation
// catalogue (po/), and the tool draws a picture once per catalogue with its translations.
#pragma once

#define N_(text) text

namespace pictures {

// The rank labels of the chest panel (picture 315), one row each, from the fewest pieces unlocked.
inline constexpr const char* kRankWords[9] = {
    // TRANSLATORS: a pirate rank on the chest of unlocked pieces (1 of 9: none unlocked), on a
    // label 188 pixels wide in large capitals (about 17); a longer text is squeezed to fit.
    N_("RANK: BABY PIRATE"),
    // TRANSLATORS: a pirate rank on the chest (2 of 9), on a label 188 pixels wide (about 17
    // capitals); a longer text is squeezed to fit.
    N_("RANK: YOUNG PIRATE"),
    // TRANSLATORS: a pirate rank on the chest (3 of 9: an apprentice), on a label 188 pixels wide
    // (about 17 capitals); a longer text is squeezed to fit.
    N_("RANK: APPRENTIST PIRATE"),
    // TRANSLATORS: a pirate rank on the chest (4 of 9), on a label 188 pixels wide (about 17
    // capitals); a longer text is squeezed to fit.
    N_("RANK: ALMOST PIRATE"),
    // TRANSLATORS: a pirate rank on the chest (5 of 9), on a label 188 pixels wide (about 17
    // capitals); a longer text is squeezed to fit.
    N_("RANK: PIRATE"),
    // TRANSLATORS: a pirate rank on the chest (6 of 9), on a label 188 pixels wide (about 17
    // capitals); a longer text is squeezed to fit.
    N_("RANK: GOOD PIRATE"),
    // TRANSLATORS: a pirate rank on the chest (7 of 9), on a label 188 pixels wide (about 17
    // capitals); a longer text is squeezed to fit.
    N_("RANK: OLD PIRATE"),
    // TRANSLATORS: a pirate rank on the chest (8 of 9), on a label 188 pixels wide (about 17
    // capitals); a longer text is squeezed to fit.
    N_("RANK: CRAZY PIRATE"),
    // TRANSLATORS: the highest pirate rank on the chest (9 of 9: every piece unlocked), on a
    // label 188 pixels wide (about 17 capitals); a longer text is squeezed to fit.
    N_("RANK: LEGEND PIRATE !!!"),
};

// The menu captions of the strip (picture 273), in its order: burning Cinzel Black capitals on the
// parchment, as tall as the English ones, squeezed to their button's width where they are wider.
inline constexpr const char* kCaptionWords[8] = {
    // TRANSLATORS: a menu button that shows who made the game; burning capitals at most 110
    // pixels wide (about 7 letters) and 15 tall; a longer text is squeezed to fit.
    N_("CREDITS"),
    // TRANSLATORS: a menu button that shows the best scores; burning capitals at most 162 pixels
    // wide (about 10 letters); a longer text is squeezed to fit.
    N_("HIGHSCORES"),
    // TRANSLATORS: a menu button that shows the help page; burning capitals at most 180 pixels
    // wide (about 11 letters); a longer text is squeezed to fit.
    N_("HOW TO PLAY"),
    // TRANSLATORS: the button back to the main menu (on the title, the help and the highscores);
    // burning capitals at most 70 pixels wide (about 4 letters) and 12 tall.
    N_("MENU"),
    // TRANSLATORS: a menu button that starts a game against the clock; burning capitals at most
    // 200 pixels wide (about 12 letters); a longer text is squeezed to fit.
    N_("NORMAL MODE"),
    // TRANSLATORS: a menu button that starts a game without the clock; burning capitals at most
    // 210 pixels wide (about 13 letters); a longer text is squeezed to fit.
    N_("PRACTICE MODE"),
    // TRANSLATORS: a menu button that leaves the game; burning capitals at most 80 pixels wide
    // (about 5 letters); a longer text is squeezed to fit.
    N_("QUIT"),
    // TRANSLATORS: the highscores' button that turns to the other table (practice, then normal);
    // burning capitals at most 70 pixels wide (about 4 letters) and 12 tall.
    N_("MORE"),
};

// The continue dialog (picture 280): a question in three lines, and its two answers on plaques.
inline constexpr const char* kContinueWords[5] = {
    // TRANSLATORS: the first of three lines of the question asked before a game when one was left
    // unfinished: "Continue the last voyage or sail anew?"; small capitals, at most 120 pixels
    // wide (about 13 letters); a longer line is squeezed to fit.
    N_("CONTINUE THE"),
    // TRANSLATORS: the second line of the question (see "CONTINUE THE"), at most 120 pixels wide.
    N_("LAST VOYAGE"),
    // TRANSLATORS: the third line of the question (see "CONTINUE THE"), at most 120 pixels wide.
    N_("OR SAIL ANEW?"),
    // TRANSLATORS: the answer that starts a new game (the question's "sail anew"), on a red
    // plaque 46 pixels wide (about 4 capitals); a longer text is squeezed to fit.
    N_("NEW"),
    // TRANSLATORS: the answer that goes on with the unfinished game (the question's "continue"),
    // on a green plaque 55 pixels wide (about 5 capitals); a longer text is squeezed to fit.
    N_("LOAD"),
};

// The opening splash (picture 183), under the game's name: what the game is, and who made it.
inline constexpr const char* kSplashWords[2] = {
    // TRANSLATORS: under the game's name on the opening screen; small capitals, at most 220
    // pixels wide (about 26 letters); a longer text is squeezed to fit.
    N_("AN OPEN SEA PUZZLE"),
    // TRANSLATORS: the opening screen's hand-written last line (an italic, lower case), at most
    // 220 pixels wide (about 45 letters); "its crew" are the game's makers, as a ship's crew.
    N_("free software, made by its crew"),
};

// TRANSLATORS: the title's motto, hand-written (an italic, lower case) under ZINDARA on the
// treasure map, at most 200 pixels wide (about 36 letters); a longer text is squeezed to fit.
inline constexpr const char* kTitleWords = N_("the treasure of the seven seas");

// TRANSLATORS: the sign over the chest of the pieces the player has unlocked; decorated capitals
// at most 196 pixels wide (about 15 letters); a longer text is squeezed to fit.
inline constexpr const char* kChestSignWords = N_("UNLOCKED PIECES");

// The words drawn into the help page's last two illustrations (picture 318, the help font):
// under the combo gauge filling up to a bonus piece, and under the time capsule running down.
inline constexpr const char* kHelpPictureWords[2] = {
    // TRANSLATORS: under a picture of the help page: the combo gauge, empty, half and full, then
    // the bonus piece it gives; dark red capitals (Cinzel Black, 11 pixels) at most 140 pixels
    // wide (about 19 letters); a longer text is squeezed to fit. The English words stand two
    // spaces apart, one under each stage.
    N_("COMBO  FILLS  BONUS"),
    // TRANSLATORS: under a picture of the help page: the time capsule running down from green to
    // red; dark red capitals (Cinzel Black, 11 pixels) at most 140 pixels wide (about 19
    // letters); a longer text is squeezed to fit.
    N_("TIME RUNS OUT"),
};

// TRANSLATORS: a sailors' farewell on the red banner at the end of the credits: gold decorated
// capitals (Cinzel Decorative Black, 13 pixels) at most 148 pixels wide (about 13 letters); a
// longer text is squeezed to fit.
inline constexpr const char* kCreditsBannerWords = N_("FAIR WINDS!");

}  // namespace pictures
