#include "Songs.h"

#include <array>
#include <functional>

namespace snd {

Inst Band::add(InstKind kind, int baseMidi, bool sustained, int volume, uint32_t seed, int fixedNote) {
    ModSample s = makeInstrument(kind, baseMidi, seed, volume);
    song.samples.push_back(s);
    Inst i;
    i.sample = static_cast<int>(song.samples.size());
    i.baseMidi = baseMidi;
    i.sustained = sustained;
    i.volume = volume;
    i.fixedNote = fixedNote;
    return i;
}

void songStart(Pat& p, int speed, int bpm) {
    // Stereo placement: melody a little left, counter-melody a little right, the chord voices
    // spread, bass and drums in the middle.
    static const int pan[kModChannels] = {0x60, 0xA0, 0x48, 0xB8, 0x80, 0x80, 0x80, 0x98};
    for (int c = 0; c < kModChannels; ++c) {
        ModCell& cell = p.raw().cells[0][c];
        if (cell.effect == 0) {
            cell.effect = kFxPan;
            cell.param = pan[c];
        }
    }
    // Speed and tempo go on row 1 when row 0 is taken; they are set before any note sounds long.
    for (int r = 0; r < 2; ++r) {
        for (int c = kModChannels - 1; c >= 0; --c) {
            ModCell& cell = p.raw().cells[r][c];
            if (cell.effect == 0 || cell.effect == kFxPan) {
                if (r == 0 && c == kModChannels - 1) {
                    // keep looking for two cells
                }
            }
        }
    }
    int placed = 0;
    for (int c = kModChannels - 1; c >= 0 && placed < 2; --c) {
        ModCell& cell = p.raw().cells[0][c];
        if (cell.effect == 0 || cell.effect == kFxPan) {
            cell.effect = kFxSpeed;
            cell.param = placed == 0 ? speed : bpm;
            ++placed;
        }
    }
}

namespace {

struct Kit {
    Inst kick, snare, shaker, tamb, wood, crash;
    std::vector<Inst> list() const { return {kick, snare, shaker, tamb, wood, crash}; }
};

Kit addKit(Band& b, uint32_t seed, int level = 64) {
    Kit k;
    k.kick = b.add(InstKind::Kick, 36, false, 64 * level / 64, seed + 1, 12);
    k.snare = b.add(InstKind::Snare, 60, false, 44 * level / 64, seed + 2, 24);
    k.shaker = b.add(InstKind::Shaker, 60, false, 26 * level / 64, seed + 3, 35);
    k.tamb = b.add(InstKind::Tambourine, 60, false, 30 * level / 64, seed + 4, 35);
    k.wood = b.add(InstKind::WoodBlock, 60, false, 34 * level / 64, seed + 5, 24);
    k.crash = b.add(InstKind::Crash, 60, false, 30 * level / 64, seed + 6, 35);
    return k;
}

// Bass "oom" on the bar's first beat (root) and on its middle (fifth, or root an octave up).
void bassOom(Pat& p, int row, int barRows, const std::string& chord, const Inst& bass, bool walk = false) {
    const int root = chordRoot(chord, 33);  // A1 .. G#2
    p.note(kChBass, row, root, bass);
    p.note(kChBass, row + barRows / 2, walk ? root + 12 : root + 7, bass);
    if (barRows >= 16) {
        p.note(kChBass, row + 4, root, bass, bass.volume * 3 / 4);
        p.note(kChBass, row + 12, root + 7, bass, bass.volume * 3 / 4);
    }
}

// A strummed chord on the three chord channels (each voice a tick later than the one below).
void strum(Pat& p, int row, const std::string& chord, const Inst& inst, int low = 55) {
    const std::vector<int> n = chordNotes(chord, low);
    const int ch[3] = {kChChordA, kChChordB, kChChordC};
    for (int i = 0; i < 3; ++i) {
        p.note(ch[i], row, n[i], inst);
        if (i > 0 && p.raw().cells[row][ch[i]].effect == 0) p.fx(ch[i], row, kFxExtended, 0xD0 | i);
    }
}

// A held chord on the three chord channels.
void hold(Pat& p, int row, const std::string& chord, const Inst& inst, int low = 55, int vol = -1) {
    const std::vector<int> n = chordNotes(chord, low);
    const int ch[3] = {kChChordA, kChChordB, kChChordC};
    for (int i = 0; i < 3; ++i) p.note(ch[i], row, n[i], inst, vol);
}

void cutChords(Pat& p, int row) {
    p.cut(kChChordA, row);
    p.cut(kChChordB, row);
    p.cut(kChChordC, row);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// PTMOD 296: "What Shall We Do with the Drunken Sailor" (traditional), D dorian, 2/4.
// Eight bars of 2/4 fill one pattern (8 rows a bar, a sixteenth a row).
ModSong songDrunkenSailor() {
    Band b;
    b.song.title = "Drunken Sailor";
    const Inst whistle = b.add(InstKind::Whistle, 72, true, 50, 11);
    const Inst accordion = b.add(InstKind::Accordion, 60, true, 30, 12);
    const Inst guitar = b.add(InstKind::Guitar, 60, false, 34, 13);
    const Inst bass = b.add(InstKind::Bass, 36, false, 58, 14);
    const Inst fiddle = b.add(InstKind::Fiddle, 60, true, 40, 15);
    const Inst marimba = b.add(InstKind::Marimba, 72, false, 40, 16);
    const Kit kit = addKit(b, 100);
    const auto drumKit = kit.list();

    const std::string verse =
        "a4:2 a4:1 a4 a4:2 a4:1 a4 a4:2 d4 f4 a4 "
        "g4:2 g4:1 g4 g4:2 g4:1 g4 g4:2 c4 e4 g4 "
        "a4:2 a4:1 a4 a4:2 a4:1 a4 a4:2 b4 c5 d5 "
        "c5:2 a4 g4 e4 d4:4 d4:4";
    const std::string chorus =
        "a4:4 a4 a4:2 d4 f4 a4 "
        "g4:4 g4 g4:2 c4 e4 g4 "
        "a4:4 a4 a4:2 b4 c5 d5 "
        "c5:2 a4 g4 e4 d4:4 d4:4";
    // Counter-melody: long notes a third or sixth from the tune.
    const std::string counterVerse =
        "f4:8 d4:4 e4:4 e4:8 c4:4 d4:4 f4:8 d4:4 f#4:4 e4:8 f4:4 r:4";
    const std::string counterChorus =
        "d5:4 c5:4 a4:8 e5:4 d5:4 c5:8 d5:4 c5:4 a4:4 f4:4 e4:8 d4:4 r:4";
    const std::array<std::string, 8> chords = {"Dm", "Dm", "C", "C", "Dm", "Dm", "C", "Dm"};

    auto accompany = [&](Pat& p, int style) {
        for (int bar = 0; bar < 8; ++bar) {
            const int r = bar * 8;
            bassOom(p, r, 8, chords[bar], bass, style == 3);
            if (style == 1 || style == 2) {
                strum(p, r + 2, chords[bar], guitar);
                strum(p, r + 6, chords[bar], guitar);
            }
            if (style == 0 || style == 3) {
                hold(p, r, chords[bar], accordion);
                if (bar == 7) cutChords(p, r + 6);
            }
            if (style == 2) {
                // Accordion off-beat jabs alternate with the guitar.
            }
        }
        std::string d1, d2;
        for (int bar = 0; bar < 8; ++bar) {
            d1 += style == 0 ? "a.......": "A...b...";
            d2 += style >= 2 ? "c.c.d.c." : "..c...c.";
        }
        if (style == 3) d1.replace(56, 8, "A.b.bbBb");
        p.drums(kChDrum, 0, drumKit, d1);
        p.drums(kChPerc, 0, drumKit, d2, 48);
    };

    std::vector<Pat> pats;
    auto addPat = [&](const std::function<void(Pat&)>& f) {
        Pat p;
        f(p);
        pats.push_back(p);
        return static_cast<int>(pats.size() - 1);
    };
    const int intro = addPat([&](Pat& p) {
        accompany(p, 0);
        p.melody(kChMelody, 32, marimba, "a4:2 a4:1 a4 a4:2 a4:1 a4 a4:2 b4 c5 d5 c5:2 a4 g4 e4 d4:4 r:4", 12);
    });
    const int verseA = addPat([&](Pat& p) {
        accompany(p, 1);
        p.melody(kChMelody, 0, whistle, verse + " r:1", 12);
        p.cut(kChMelody, 63);
    });
    const int chorusA = addPat([&](Pat& p) {
        accompany(p, 2);
        p.melody(kChMelody, 0, whistle, chorus, 12);
        p.melody(kChCounter, 0, accordion, counterChorus);
        p.cut(kChMelody, 63);
    });
    const int verseB = addPat([&](Pat& p) {
        accompany(p, 1);
        p.melody(kChMelody, 0, fiddle, verse);
        p.melody(kChCounter, 0, whistle, counterVerse, 12, 34);
        p.cut(kChMelody, 63);
    });
    const int chorusB = addPat([&](Pat& p) {
        accompany(p, 3);
        p.melody(kChMelody, 0, fiddle, chorus);
        p.melody(kChCounter, 0, whistle, chorus, 12, 36);
        p.cut(kChMelody, 63);
        p.cut(kChCounter, 63);
    });
    const int breakA = addPat([&](Pat& p) {
        accompany(p, 0);
        p.melody(kChMelody, 0, marimba, verse, 12);
    });
    songStart(pats[intro], 6, 125);
    for (auto& p : pats) b.song.patterns.push_back(p.raw());
    b.song.order = {intro, verseA, chorusA, verseB, chorusB, verseA, chorusA, breakA,
                    verseB, chorusB, verseA, chorusB, intro, verseB, chorusA, verseA,
                    chorusB, breakA, verseA, chorusA, verseB, chorusB, verseA, chorusB};
    return b.song;
}

// Placeholders for the remaining pieces reuse the same arrangement until they are composed.
ModSong songHornpipe() {
    ModSong s = songDrunkenSailor();
    s.title = "Hornpipe";
    s.order.clear();
    for (int i = 0; i < 44; ++i) s.order.push_back(i % s.patterns.size());
    return s;
}
ModSong songWasherwoman() {
    ModSong s = songDrunkenSailor();
    s.title = "Washerwoman";
    s.order.clear();
    for (int i = 0; i < 26; ++i) s.order.push_back(i % s.patterns.size());
    return s;
}
ModSong songHarbourNight() {
    ModSong s = songDrunkenSailor();
    s.title = "Harbour Night";
    s.order = {0};
    s.patterns.resize(1);
    return s;
}
ModSong songOpeningSwell() {
    ModSong s = songDrunkenSailor();
    s.order = {0};
    return s;
}
ModSong songOpeningFanfare() {
    ModSong s = songDrunkenSailor();
    s.order = {2};
    return s;
}
ModSong songMenu() {
    ModSong s = songDrunkenSailor();
    s.order = {1, 2, 3, 4};
    return s;
}
ModSong songVictoryLoop() {
    ModSong s = songDrunkenSailor();
    s.order = {2, 4};
    return s;
}
// WAVE 290 (rendered): "The Empty Hold" (our own), A minor, a slow lament of four bars that
// loops for as long as the lost board stays.
ModSong songLostLoop() {
    Band b;
    b.song.title = "The Empty Hold";
    const Inst fiddle = b.add(InstKind::Fiddle, 60, true, 44, 31);
    const Inst accordion = b.add(InstKind::Accordion, 60, true, 26, 32);
    const Inst bass = b.add(InstKind::Bass, 36, false, 56, 33);
    const Inst whistle = b.add(InstKind::Whistle, 72, true, 26, 34);
    const Inst kick = b.add(InstKind::Timpani, 36, false, 40, 35);
    const Inst bell = b.add(InstKind::Bell, 72, false, 22, 36);
    Pat p;
    p.melody(kChMelody, 0, fiddle, "e5:6 d5:2 c5:4 b4:4 a4:8 c5:4 a4:4 f4:6 e4:2 d4:4 f4:4 e4:8 g#4:4 b4:4");
    p.melody(kChCounter, 0, whistle, "c5:16 c5:8 a4:8 a4:16 g#4:16");
    const char* chords[4] = {"Am", "F", "Dm", "E"};
    for (int bar = 0; bar < 4; ++bar) {
        hold(p, bar * 16, chords[bar], accordion, 57);
        const int root = chordRoot(chords[bar], 33);
        p.note(kChBass, bar * 16, root, bass);
        p.note(kChBass, bar * 16 + 8, root + 7, bass, 44);
        p.note(kChDrum, bar * 16, 33, kick, bar == 0 ? 44 : 30);
    }
    p.note(kChPerc, 0, 81, bell);
    // Let the held voices fade over the last row so the wrap re-attacks from quiet.
    for (int c : {kChMelody, kChCounter, kChChordA, kChChordB, kChChordC}) p.fx(c, 63, kFxVolSlide, 0x0C);
    songStart(p, 6, 89);
    b.song.patterns.push_back(p.raw());
    b.song.order = {0};
    return b.song;
}

}  // namespace snd
