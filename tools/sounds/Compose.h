// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A tiny composing kit on top of the module writer: notes by MIDI number placed on the rows of a
// pattern, a text notation for melodies, strummed chords and drum lines.

#include <string>
#include <vector>

#include "Instruments.h"

namespace snd {

// Effects of the module format used here.
constexpr int kFxVolSlide = 0xA, kFxBreak = 0xD, kFxVolume = 0xC, kFxExtended = 0xE, kFxSpeed = 0xF;

class Pat {
  public:
    Pat() = default;
    ModPattern& raw() { return p_; }
    // Rows per beat, for the phrasing of melodies (4 in 2/4, 3/4 and 4/4; 6 in 6/8).
    void setBeat(int rows) { beatRows_ = rows; }
    const ModPattern& raw() const { return p_; }

    // Places a note; vol < 0 uses the instrument's volume. Rows outside 0..63 are ignored.
    void note(int ch, int row, int midi, const Inst& inst, int vol = -1);
    // Sets the effect of a cell (keeps its note).
    void fx(int ch, int row, int effect, int param);
    // Silences a channel over a row (a fast fade), unless a note or effect is there.
    void cut(int ch, int row);
    // Plays a melody in text notation from `row`; returns the row after its last note.
    //   tokens: c4 c#4 db5 ... (note and octave; MIDI 60 = c4), r (rest), each with an optional
    //   ":rows" duration that stays in force for the following tokens; "v40" sets the volume of
    //   the following notes. Sustained instruments are cut at rests.
    int melody(int ch, int row, const Inst& inst, const std::string& text, int transpose = 0,
               int vol = -1);
    // Drum line: one character per row from `row`; each letter names an instrument in `kit`
    // (index = letter - 'a'), '.' is nothing; upper case plays it accented (volume 64).
    void drums(int ch, int row, const std::vector<Inst>& kit, const std::string& line,
               int softVol = 40);

  private:
    ModPattern p_;
    int beatRows_ = 4;
};

// MIDI number of a note name such as "f#4"; -1 when not a note.
int parseNote(const std::string& token);

// A chord as MIDI notes, from a name like "Dm", "C", "G7", "A", "Em", in a voicing near `low`.
std::vector<int> chordNotes(const std::string& name, int low);
int chordRoot(const std::string& name, int low);

}  // namespace snd
