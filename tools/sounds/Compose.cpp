// SPDX-License-Identifier: GPL-3.0-or-later
#include "Compose.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace snd {

namespace {
constexpr int kMidiC2Default = 12;  // ProTracker index of C-2
}

// Positions outside the pattern are dropped silently, so a phrase may run past the end; a pitch
// outside the note table aborts the program instead. A negative vol means the instrument's own
// volume.
void Pat::note(int ch, int row, int midi, const Inst& inst, int vol) {
    if (row < 0 || row >= kModRows || ch < 0 || ch >= kModChannels)
        return;
    // A fixed note ignores midi. Otherwise the instrument's base note maps to index 12, and one 2
    // semitones higher to 14.
    int index = inst.fixedNote >= 0 ? inst.fixedNote : midi - inst.baseMidi + kMidiC2Default;
    if (index < 0 || index >= kModNotes) {
        std::fprintf(stderr, "note %d out of range for sample %d\n", midi, inst.sample);
        std::abort();
    }
    ModCell& c = p_.cells[row][ch];
    c.note = index;
    c.sample = inst.sample;
    const int v = vol < 0 ? inst.volume : vol;
    // The sample brings its own volume, so an effect is needed only for a different one, or to
    // replace a volume effect already in the cell. Any other effect keeps its place, and the
    // requested volume is then not written.
    if (v != inst.volume || c.effect == kFxVolume) {
        if (c.effect == 0 || c.effect == kFxVolume) {
            c.effect = kFxVolume;
            c.param = std::clamp(v, 0, 64);
        }
    }
}

// Replaces whatever effect the cell has, including a volume set by note(), but leaves the note
// alone.
void Pat::fx(int ch, int row, int effect, int param) {
    if (row < 0 || row >= kModRows || ch < 0 || ch >= kModChannels)
        return;
    p_.cells[row][ch].effect = effect;
    p_.cells[row][ch].param = param;
}

void Pat::cut(int ch, int row) {
    if (row < 0 || row >= kModRows || ch < 0 || ch >= kModChannels)
        return;
    ModCell& c = p_.cells[row][ch];
    // A cell that already starts a note or carries an effect is left as it is.
    if (c.note >= 0 || c.effect != 0)
        return;
    // A fast volume slide (15 a tick) rather than volume 0: the note dies within the row
    // instead of stopping with a click.
    c.effect = kFxVolSlide;
    c.param = 0x0F;
}

// Gives the MIDI number, or -1 for a bad name: "c4" is 12 * 5 + 0 = 60 and "a#4" is 70. A 'b'
// after the letter is a flat only when a digit follows, so "bb3" is 58. Only one octave digit is
// read.
int parseNote(const std::string& t) {
    if (t.empty())
        return -1;
    static const int base[7] = {9, 11, 0, 2, 4, 5, 7};  // a b c d e f g
    const char l = static_cast<char>(std::tolower(t[0]));
    if (l < 'a' || l > 'g')
        return -1;
    int n = base[l - 'a'];
    size_t i = 1;
    if (i < t.size() && t[i] == '#') {
        ++n;
        ++i;
    } else if (i < t.size() && t[i] == 'b' && i + 1 < t.size() &&
               std::isdigit(static_cast<unsigned char>(t[i + 1]))) {
        --n;
        ++i;
    }
    if (i >= t.size() || !std::isdigit(static_cast<unsigned char>(t[i])))
        return -1;
    const int octave = t[i] - '0';
    return 12 * (octave + 1) + n;
}

// Returns the row after the last token, so that phrases can be chained. A volume token such as
// "v40" holds until the next one, and so does a length: in "c4:4 e4" both notes last 4 rows.
int Pat::melody(int ch, int row, const Inst& inst, const std::string& text, int transpose,
                int vol) {
    std::istringstream in(text);
    std::string tok;
    int dur = 2;
    int v = vol;
    while (in >> tok) {
        if (tok[0] == 'v' && tok.size() > 1 && std::isdigit(static_cast<unsigned char>(tok[1]))) {
            v = std::atoi(tok.c_str() + 1);
            continue;
        }
        std::string name = tok;
        const size_t colon = tok.find(':');
        if (colon != std::string::npos) {
            name = tok.substr(0, colon);
            dur = std::atoi(tok.c_str() + colon + 1);
        }
        if (name == "r") {
            // For an instrument that is not sustained, a rest only advances the row and the last
            // note rings out.
            if (inst.sustained)
                cut(ch, row);
        } else {
            const int m = parseNote(name);
            if (m < 0) {
                std::fprintf(stderr, "bad note token '%s'\n", tok.c_str());
                std::abort();
            }
            // Phrasing: notes on the beat full, off-beat eighths and sixteenths a little softer.
            int nv = v < 0 ? inst.volume : v;
            // The two reductions add up on odd rows: with 4 rows to a beat, volume 64 becomes 56
            // on row 2 and 42 on row 1. beatRows_ must not be 0.
            if (row % beatRows_ != 0)
                nv = nv * 7 / 8;
            if (row % 2 == 1)
                nv = nv * 3 / 4;
            note(ch, row, m + transpose, inst, nv);
        }
        row += dur;
    }
    return row;
}

// Each character is one row, including dots, spaces and letters beyond the kit, which stay silent.
// An upper-case letter plays at full volume; a lower-case one is scaled, so a softVol of 40 on a
// volume of 48 gives 30.
void Pat::drums(int ch, int row, const std::vector<Inst>& kit, const std::string& line,
                int softVol) {
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (c == '.' || c == ' ')
            continue;
        const bool accent = std::isupper(static_cast<unsigned char>(c));
        const int k = std::tolower(static_cast<unsigned char>(c)) - 'a';
        if (k < 0 || k >= static_cast<int>(kit.size()))
            continue;
        note(ch, row + static_cast<int>(i), 60, kit[k],
             accent ? kit[k].volume : softVol * kit[k].volume / 64);
    }
}

// Moves the root into the octave above `low`: with low 40, "G" gives 36 + 7 = 43, while "C" gives
// 36, which is too low, and so becomes 48.
int chordRoot(const std::string& name, int low) {
    std::string root(1, static_cast<char>(std::tolower(name[0])));
    size_t i = 1;
    if (name.size() > 1 && (name[1] == '#' || name[1] == 'b'))
        root += name[i++];
    int pc = parseNote(root + "4") - 60;
    while (pc < 0) pc += 12;
    int r = low - (low % 12) + pc;
    if (r < low)
        r += 12;
    return r;
}

std::vector<int> chordNotes(const std::string& name, int low) {
    size_t i = 1;
    if (name.size() > 1 && (name[1] == '#' || name[1] == 'b'))
        ++i;
    const std::string quality = name.substr(i);
    const int root = chordRoot(name, low) % 12;
    // Sevenths leave out the fifth to stay at three notes. A quality not listed below is played as
    // a major triad.
    std::vector<int> iv = {0, 4, 7};
    if (quality == "m")
        iv = {0, 3, 7};
    if (quality == "7")
        iv = {0, 4, 10};
    if (quality == "m7")
        iv = {0, 3, 10};
    if (quality == "sus")
        iv = {0, 5, 7};
    // Three notes, each the lowest of its pitch class at or above `low` (a close voicing).
    std::vector<int> out;
    for (int d : iv) {
        const int pc = (root + d) % 12;
        int n = low - (low % 12) + pc;
        if (n < low)
            n += 12;
        out.push_back(n);
    }
    // The wrap can put the root above the other notes: "C" with low 40 yields 48, 40, 43, sorted
    // to 40, 43, 48.
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace snd
