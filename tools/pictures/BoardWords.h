// SPDX-License-Identifier: GPL-3.0-or-later
// The words of the board's pictures, as messages of the translation catalogue (po/): the tool
// draws each of these pictures once with the English words and once per catalogue. A line break
// in a message parts the lines of a sign; a line wider than its place is squeezed to it.
#pragma once

#define N_(text) text

namespace pictures {

struct BoardWords {
    const char* combo;  // the labels of the bottom panel (222)
    const char* time;
    const char* sound;
    const char* menu;
    const char* level;         // the level plate (216)
    const char* backQuestion;  // the back-to-menu sign (277)
    const char* yes;
    const char* no;
    const char* youWin;  // the winning sign (209)
    const char* tapToGoOn;
    const char* youLose;   // the losing sign (208)
    const char* wellDone;  // the name-entry sheet (258)
    const char* invitation;
    const char* name;
};

inline constexpr BoardWords kBoardWords = {
    // TRANSLATORS: the label over the combo gauge on the board's bottom panel: a brass plate
    // 40 pixels wide in small capitals (Cinzel Black, 8.5 pixels; about 6 letters).
    N_("COMBO"),
    // TRANSLATORS: the label over the time capsule on the board: a brass plate 24 pixels wide in
    // small capitals (Cinzel Black, 8.5 pixels; about 4 letters).
    N_("TIME"),
    // TRANSLATORS: the label over the sound on/off button on the board: 28 pixels wide in small
    // capitals (Cinzel Black, 7 pixels; about 6 letters).
    N_("SOUND"),
    // TRANSLATORS: the label over the board's button that asks to go back to the menu: 28 pixels
    // wide in small capitals (Cinzel Black, 7 pixels; about 5 letters).
    N_("MENU"),
    // TRANSLATORS: short for "level", on the wooden plate before the level's number at the
    // board's bottom left: 30 pixels wide (Cinzel Decorative Black, 17 pixels; about 3 letters
    // and a full stop).
    N_("Lv."),
    // TRANSLATORS: the question on the sign shown by the board's menu button, above YES and NO:
    // two lines (parted by the line break) of capitals, each 120 pixels wide (Cinzel Black,
    // 14 pixels; about 10 letters a line).
    N_("RETURN TO\nTHE MENU?"),
    // TRANSLATORS: the green answer at the lower left of the back-to-menu sign, on a button
    // 30 pixels wide (Cinzel Black capitals, 17 pixels; about 3 letters).
    N_("YES"),
    // TRANSLATORS: the red answer at the lower right of the back-to-menu sign, on a button
    // 28 pixels wide (Cinzel Black capitals, 17 pixels; about 3 letters).
    N_("NO"),
    // TRANSLATORS: the big words of the sign when a level is won: one or two lines (parted by the
    // line break), each 110 pixels wide (Cinzel Decorative Black, 30 pixels; about 5 letters a
    // line).
    N_("YOU\nWIN!"),
    // TRANSLATORS: the small line at the foot of the winning sign: 110 pixels wide in capitals
    // (Cinzel Black, 11 pixels; about 13 letters).
    N_("TAP TO GO ON"),
    // TRANSLATORS: the big words of the sign when the time has run out: one or two lines (parted by
    // the line break), 110 and 116 pixels wide (Cinzel Decorative Black, 28 pixels; about 5
    // letters a line).
    N_("YOU\nLOSE"),
    // TRANSLATORS: the heading of the sheet on which a player with a high score writes a name:
    // 184 pixels wide (Cinzel Decorative Black, 23 pixels; about 10 letters). The English words
    // stand two spaces apart.
    N_("WELL  DONE!"),
    // TRANSLATORS: the hand-written invitation on the name sheet, under the letters: two lines
    // (parted by the line break), each 226 pixels wide (IM Fell English italic, 15 pixels; about
    // 34 characters a line). Lower-case letters are welcome here.
    N_("A high score! Write your name,\nCaptain, in the ship's log:"),
    // TRANSLATORS: the red label before the line the name is written on: 60 pixels wide in
    // capitals (Cinzel Black, 11 pixels; about 6 letters).
    N_("NAME"),
};

}  // namespace pictures
