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

}  // namespace pictures
