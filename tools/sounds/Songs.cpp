// SPDX-License-Identifier: GPL-3.0-or-later
#include "Songs.h"

#include <array>
#include <functional>

namespace snd {

// Composes tracker modules in code: every song function fills a Band with synthesised samples,
// writes notes and drum strings into 64-row patterns, and returns the finished ModSong. Band::add
// stores a sample and hands back an Inst whose sample number counts from 1, so the order of the
// add calls fixes the numbering. Shared helpers supply bass lines, strummed or held chords and
// fades. songStart has to run after the opening pattern has its notes, because it looks for unused
// effect cells, and before patterns are copied into the song, because later edits would not reach
// the copy. The order list then names patterns by index.
Inst Band::add(InstKind kind, int baseMidi, bool sustained, int volume, uint32_t seed,
               int fixedNote) {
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

// Pass the pattern that the order list plays first, with its notes and effects already written.
// Row 0 needs two cells without an effect, one for the speed and one for the tempo; the values are
// set only there, and later patterns inherit them.
void songStart(Pat& p, int speed, int bpm) {
    // Speed and tempo on two free cells of row 0.
    int placed = 0;
    // Searches from the last channel downwards, so the highest free channel takes the speed and
    // the next free one below it takes the tempo.
    for (int c = kModChannels - 1; c >= 0 && placed < 2; --c) {
        ModCell& cell = p.raw().cells[0][c];
        if (cell.effect == 0) {
            // Both values use the same effect number. A player tells them apart by size: below
            // 0x20 is ticks per row, above that is beats per minute, so 6 and 125 cannot be
            // confused but a tempo under 32 would be read as a speed.
            cell.effect = kFxSpeed;
            cell.param = placed == 0 ? speed : bpm;
            ++placed;
        }
    }
    // Stereo placement (E8x; libxmp plays 8CHN modules with hard Amiga panning otherwise):
    // melody a little left, counter-melody a little right, the chord voices spread, bass and
    // drums in the middle. Each goes on the channel's first free cell.
    static const int pan[kModChannels] = {0x6, 0x9, 0x4, 0xB, 0x8, 0x8, 0x8, 0x9};
    // Runs after the speed and tempo are placed, so a channel that gave up its row 0 cell to one
    // of them gets its panning on a later row.
    for (int c = 0; c < kModChannels; ++c) {
        for (int r = 0; r < kModRows; ++r) {
            ModCell& cell = p.raw().cells[r][c];
            if (cell.effect == 0) {
                cell.effect = kFxExtended;
                // The high nibble 8 selects panning and the low nibble is the position from 0 to
                // 15. Channel 0 gets 0x80 | 0x6 = 0x86, a little left of the middle value 8.
                cell.param = 0x80 | pan[c];
                break;
            }
        }
    }
}

namespace {

struct Kit {
    Inst kick, snare, shaker, tamb, wood, crash;
    // The order is part of the drum notation: the drum strings of the songs use a for the kick, b
    // for the snare, c for the shaker and d for the tambourine. Changing the order here would
    // change the instruments in every string, so a new piece belongs at the end.
    std::vector<Inst> list() const { return {kick, snare, shaker, tamb, wood, crash}; }
};

// Gives each piece its own seed, from seed + 1 to seed + 6. The level scales all volumes in 64ths;
// multiplying before dividing matters in integers, since 44 * 32 / 64 gives 22 while 32 / 64 alone
// would give 0.
Kit addKit(Band& b, uint32_t seed, int level = 64) {
    Kit k;
    k.kick = b.add(InstKind::Kick, 36, false, 64 * level / 64, seed + 1, 12);
    k.snare = b.add(InstKind::Snare, 60, false, 44 * level / 64, seed + 2, 24);
    k.shaker = b.add(InstKind::Shaker, 60, false, 42 * level / 64, seed + 3, 35);
    k.tamb = b.add(InstKind::Tambourine, 60, false, 38 * level / 64, seed + 4, 35);
    k.wood = b.add(InstKind::WoodBlock, 60, false, 34 * level / 64, seed + 5, 24);
    k.crash = b.add(InstKind::Crash, 60, false, 30 * level / 64, seed + 6, 35);
    return k;
}

// Bass "oom" on the bar's first beat (root) and on its middle (fifth, or root an octave up).
void bassOom(Pat& p, int row, int barRows, const std::string& chord, const Inst& bass,
             bool walk = false) {
    // With D the root is 38, so the second note is the fifth at 45, or the octave at 50 when walk
    // is set.
    const int root = chordRoot(chord, 33);  // A1 .. G#2
    p.note(kChBass, row, root, bass);
    p.note(kChBass, row + barRows / 2, walk ? root + 12 : root + 7, bass);
    // Bars of 16 rows also get a softer repeat four rows after each main note, giving root, root,
    // fifth, fifth on rows 0, 4, 8 and 12. A bass volume of 58 drops to 58 * 3 / 4 = 43. The walk
    // flag changes only the note at the middle of the bar.
    if (barRows >= 16) {
        p.note(kChBass, row + 4, root, bass, bass.volume * 3 / 4);
        p.note(kChBass, row + 12, root + 7, bass, bass.volume * 3 / 4);
    }
}

// A strummed chord on the three chord channels (each voice a tick later than the one below).
void strum(Pat& p, int row, const std::string& chord, const Inst& inst, int low = 55) {
    // Three entries are read from the result whatever the chord, so a name such as D7 still sounds
    // as three voices.
    const std::vector<int> n = chordNotes(chord, low);
    const int ch[3] = {kChChordA, kChChordB, kChChordC};
    for (int i = 0; i < 3; ++i) {
        p.note(ch[i], row, n[i], inst);
        // 0xD0 | i is the note delay in ticks: 0xD1 for the second voice and 0xD2 for the third.
        // The delay must stay below the song's speed or the note is not heard; the speeds used
        // here are 4 and 6. An effect already in the cell is kept, and that voice then starts
        // without a delay.
        if (i > 0 && p.raw().cells[row][ch[i]].effect == 0)
            p.fx(ch[i], row, kFxExtended, 0xD0 | i);
    }
}

// A held chord on the three chord channels.
void hold(Pat& p, int row, const std::string& chord, const Inst& inst, int low = 55, int vol = -1) {
    // Unlike strum, this sets no delays, so all three voices start together and the effect column
    // is not touched here.
    const std::vector<int> n = chordNotes(chord, low);
    const int ch[3] = {kChChordA, kChChordB, kChChordC};
    for (int i = 0; i < 3; ++i) p.note(ch[i], row, n[i], inst, vol);
}

// Held chords would otherwise ring on into the next pattern, because a channel keeps sounding
// until it gets a new note or is silenced.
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

    // A number after the colon is a length in rows, and notes without one keep the last length
    // given. The first line is 2+1+1+2+1+1+2+2+2+2 = 16 rows, two bars, so the four lines fill the
    // 64 rows exactly. Any edit has to keep that sum.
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
    const std::string counterVerse = "f4:8 d4:4 e4:4 e4:8 c4:4 d4:4 f4:8 d4:4 a4:4 e4:8 f4:4 r:4";
    const std::string counterChorus =
        "d5:4 c5:4 a4:8 e5:4 d5:4 c5:8 d5:4 c5:4 a4:4 f4:4 e4:8 d4:4 r:4";
    // One chord per bar, indexed by the bar number in accompany.
    const std::array<std::string, 8> chords = {"Dm", "Dm", "C", "C", "Dm", "Dm", "C", "Dm"};

    // Styles: 0 is light, with held accordion and a sparse kick; 1 has strummed guitar; 2 adds
    // busier percussion to that; 3 returns to the held accordion with octave bass, busy percussion
    // and a drum fill in the last bar.
    auto accompany = [&](Pat& p, int style) {
        for (int bar = 0; bar < 8; ++bar) {
            const int r = bar * 8;
            bassOom(p, r, 8, chords[bar], bass, style == 3);
            if (style == 1 || style == 2) {
                // The strums fall on rows 2 and 6 of the bar, between the bass notes on rows 0 and
                // 4, which makes the oom-pah.
                strum(p, r + 2, chords[bar], guitar);
                strum(p, r + 6, chords[bar], guitar);
            }
            if (style == 0 || style == 3) {
                hold(p, r, chords[bar], accordion);
                // Row 56 + 6 = 62: the accordion stops two rows before the end, so that it does
                // not sound under a following guitar pattern, whose first strum comes only on row
                // 2.
                if (bar == 7)
                    cutChords(p, r + 6);
            }
        }
        // One character is one row. Each pass adds 8 characters per line, so both lines end up 64
        // long.
        std::string d1, d2;
        for (int bar = 0; bar < 8; ++bar) {
            d1 += style == 0 ? "a......." : "A...b...";
            d2 += style >= 2 ? "c.c.d.c." : "..c...c.";
        }
        // Position 56 is the start of the eighth bar (7 * 8). The replacement has the same 8
        // characters as the text it removes, which keeps the line at 64 rows.
        if (style == 3)
            d1.replace(56, 8, "A.b.bbBb");
        p.drums(kChDrum, 0, drumKit, d1);
        p.drums(kChPerc, 0, drumKit, d2, 48);
    };

    std::vector<Pat> pats;
    // The returned index is also the final pattern number, because the patterns are later pushed
    // into an empty song in this same order. Indices are kept rather than references, since
    // growing the vector may move its elements.
    auto addPat = [&](const std::function<void(Pat&)>& f) {
        Pat p;
        f(p);
        pats.push_back(p);
        return static_cast<int>(pats.size() - 1);
    };
    const int intro = addPat([&](Pat& p) {
        accompany(p, 0);
        // The third and fourth lines of the verse serve as the lead-in. They are 16 rows each, so
        // starting at row 32 they end with the pattern.
        p.melody(kChMelody, 32, marimba,
                 "a4:2 a4:1 a4 a4:2 a4:1 a4 a4:2 b4 c5 d5 c5:2 a4 g4 e4 d4:4 r:4", 12);
    });
    const int verseA = addPat([&](Pat& p) {
        accompany(p, 1);
        p.melody(kChMelody, 0, whistle, verse + " r:1", 12);
        // The whistle is a sustained instrument, so the last row is used to silence it before the
        // next pattern. It is written after the melody, whose final note is still held there.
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
        // No cut is needed after this melody: the marimba is not a sustained instrument.
        p.melody(kChMelody, 0, marimba, verse, 12);
    });
    // At speed 6 and tempo 125 a row lasts 6 * 2.5 / 125 = 0.12 s, so four rows make one beat of
    // 0.48 s. This edits pats[intro] and therefore has to come before the loop that copies the
    // patterns.
    songStart(pats[intro], 6, 125);
    for (auto& p : pats) b.song.patterns.push_back(p.raw());
    // 24 positions of 7.68 s each, a little over three minutes. The intro returns in the middle
    // and sets the same speed, tempo and panning again.
    b.song.order = {intro,   verseA,  chorusA, verseB,  chorusB, verseA,  chorusA, breakA,
                    verseB,  chorusB, verseA,  chorusB, intro,   verseB,  chorusA, verseA,
                    chorusB, breakA,  verseA,  chorusA, verseB,  chorusB, verseA,  chorusB};
    return b.song;
}

namespace {

// Builds the patterns of a song one by one and keeps their numbers.
struct PatternList {
    std::vector<Pat> pats;
    // The callback gets a pattern that lives only during the call, so it must not keep the
    // reference. The index returned equals the pattern number in the song as long as into is
    // called on a song that has no patterns yet.
    int add(const std::function<void(Pat&)>& f) {
        Pat p;
        f(p);
        pats.push_back(p);
        return static_cast<int>(pats.size() - 1);
    }
    // Copies the patterns, so breaks and songStart have to be applied to pats first.
    void into(ModSong& song) {
        for (auto& p : pats) song.patterns.push_back(p.raw());
    }
};

// Fades the held voices over the last row of a pattern, so the next attack starts from quiet.
void fadeHeld(Pat& p, int row, std::initializer_list<int> channels, int speed = 0x0C) {
    for (int c : channels) {
        // A cell that starts a note (note 0 or above) or already has an effect is left alone. The
        // default 0x0C lowers the volume by 12 on each tick but the first: at speed 6 that is 5 *
        // 12 = 60 of the 64 steps within one row.
        if (p.raw().cells[row][c].effect == 0 && p.raw().cells[row][c].note < 0)
            p.fx(c, row, kFxVolSlide, speed);
    }
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// PTMOD 297: "The Salt Biscuit Hornpipe" (our own), G major, 4/4; four bars a pattern.
ModSong songHornpipe() {
    Band b;
    b.song.title = "Salt Biscuit Hornpipe";
    const Inst whistle = b.add(InstKind::Whistle, 72, true, 48, 41);
    const Inst fiddle = b.add(InstKind::Fiddle, 60, true, 42, 42);
    const Inst accordion = b.add(InstKind::Accordion, 60, true, 26, 43);
    const Inst guitar = b.add(InstKind::Guitar, 60, false, 32, 44);
    const Inst bass = b.add(InstKind::Bass, 36, false, 58, 45);
    const Inst marimba = b.add(InstKind::Marimba, 72, false, 44, 46);
    const Kit kit = addKit(b, 200);
    const auto drumKit = kit.list();

    // The tune: A part and B part, four bars per string.
    const std::string a1 =
        "g4:2 b4 d5 b4 g4 b4 d5:4 e5:2 d5 c5 e5 d5 b4 g4:4 "
        "a4:2 b4 c5 a4 f#4 a4 d5:4 b4:2 c5 d5 b4 g4:8";
    const std::string a2 =
        "g4:2 b4 d5 g5 f#5 e5 d5:4 c5:2 e5 g5 e5 d5 c5 b4:4 "
        "d5:2 e5 f#5 d5 a4 c5 b4 a4 g4:4 b4:2 d5 g4:8";
    const std::string b1 =
        "e5:2 f#5 g5 e5 b4 e5 g5:4 g5:2 e5 c5 e5 g5 a5 g5:4 "
        "f#5:2 e5 d5 f#5 a5 f#5 d5:4 b4:2 d5 g5 b5 a5:4 g5:4";
    const std::string b2 =
        "e5:2 g5 b5 g5 e5 d5 b4:4 c5:2 e5 g5 e5 a5 g5 e5:4 "
        "d5:2 f#5 a5 f#5 e5 c5 a4 f#4 g4:4 d5:4 g4:8";
    // Eight notes of 8 rows each, two to a bar, against the 64 rows of the tune. The other counter
    // lines have the same total.
    const std::string ca1 = "b4:8 d5 c5 e5 a4 f#4 g4 b4";
    const std::string ca2 = "d5:8 b4 e5 g4 f#4 a4 b4 g4";
    const std::string cb1 = "g4:8 b4 e4 g4 f#4 a4 g4 d4";
    const std::string cb2 = "b4:8 g4 c5 e4 a4 f#4 g4:16";
    const std::array<std::string, 4> chA1 = {"G", "C", "D", "G"};
    const std::array<std::string, 4> chA2 = {"G", "C", "D", "G"};
    const std::array<std::string, 4> chB1 = {"Em", "C", "D", "G"};
    const std::array<std::string, 4> chB2 = {"Em", "C", "D", "G"};

    // style: 0 light (held chords), 1 oom-pah guitar, 2 full with tambourine, 3 full with a fill
    auto accompany = [&](Pat& p, const std::array<std::string, 4>& ch, int style) {
        for (int bar = 0; bar < 4; ++bar) {
            const int r = bar * 16;
            // With 16 rows to the bar bassOom plays four notes, one on each beat.
            bassOom(p, r, 16, ch[bar], bass);
            if (style == 0) {
                hold(p, r, ch[bar], accordion, 55, 22);
            } else {
                // Beats two and four of the bar; the bass has all four. The fuller styles add a
                // push on row 14, the last eighth before the next bar.
                for (int beat : {4, 12}) strum(p, r + beat, ch[bar], guitar);
                if (style >= 2)
                    strum(p, r + 14, ch[bar], guitar);
            }
        }
        std::string kick, perc;
        for (int bar = 0; bar < 4; ++bar) {
            kick += style == 0 ? "a.......a......." : "A...b...a...B...";
            perc += style >= 2 ? "c.c.d.c.c.c.d.c." : "..c...c...c...c.";
        }
        // The fill takes the fourth bar, which starts at 3 * 16 = 48, and is 16 characters long
        // like the bar it replaces.
        if (style == 3)
            kick.replace(48, 16, "A...b...b.b.BbBb");
        p.drums(kChDrum, 0, drumKit, kick);
        p.drums(kChPerc, 0, drumKit, perc, 46);
    };

    PatternList pl;
    const int intro = pl.add([&](Pat& p) {
        accompany(p, chA2, 1);
        // Four quarter notes in the last bar, rows 48 to 63, lead into the tune.
        p.melody(kChMelody, 48, marimba, "d5:4 e5 f#5 d5", 12);
    });
    // Holds pointers to the strings and arrays above. That works because add runs its callback at
    // once, while those locals still exist.
    struct Part {
        const std::string* tune;
        const std::string* counter;
        const std::array<std::string, 4>* ch;
    };
    const Part parts[4] = {
        {&a1, &ca1, &chA1}, {&a2, &ca2, &chA2}, {&b1, &cb1, &chB1}, {&b2, &cb2, &chB2}};
    // Pattern numbers by arrangement and tune part. The loop adds four patterns per part after the
    // intro, so whistleSet[0] is 1, fiddleSet[0] is 2, and whistleSet[1] is 5.
    int whistleSet[4], fiddleSet[4], bothSet[4], marimbaSet[4];
    for (int i = 0; i < 4; ++i) {
        whistleSet[i] = pl.add([&](Pat& p) {
            accompany(p, *parts[i].ch, 1);
            p.melody(kChMelody, 0, whistle, *parts[i].tune + " r:1", 12);
            // Only the sustained voice needs fading here, since the guitar and bass of this style
            // are not sustained. The other sets list the channels in which they hold notes.
            fadeHeld(p, 63, {kChMelody});
        });
        fiddleSet[i] = pl.add([&](Pat& p) {
            accompany(p, *parts[i].ch, 2);
            p.melody(kChMelody, 0, fiddle, *parts[i].tune);
            p.melody(kChCounter, 0, accordion, *parts[i].counter, 0, 30);
            fadeHeld(p, 63, {kChMelody, kChCounter});
        });
        bothSet[i] = pl.add([&](Pat& p) {
            // Only the last part of the round gets the drum fill, and it plays again each time
            // that part is repeated.
            accompany(p, *parts[i].ch, i == 3 ? 3 : 2);
            p.melody(kChMelody, 0, fiddle, *parts[i].tune);
            p.melody(kChCounter, 0, whistle, *parts[i].tune, 12, 30);
            fadeHeld(p, 63, {kChMelody, kChCounter});
        });
        marimbaSet[i] = pl.add([&](Pat& p) {
            accompany(p, *parts[i].ch, 0);
            p.melody(kChMelody, 0, marimba, *parts[i].tune, 12);
            // Style 0 holds accordion chords, so here the chord channels are faded; the marimba
            // melody is not sustained.
            fadeHeld(p, 63, {kChChordA, kChChordB, kChChordC});
        });
    }
    songStart(pl.pats[intro], 6, 125);
    pl.into(b.song);
    std::vector<int>& o = b.song.order;
    o.push_back(intro);
    // Appends one round of the tune: four positions, plus two for each repeated half. A round with
    // both repeats reads 0, 1, 0, 1, 2, 3, 2, 3.
    auto set = [&](const int* s, bool repeatA, bool repeatB) {
        o.push_back(s[0]);
        o.push_back(s[1]);
        if (repeatA) {
            o.push_back(s[0]);
            o.push_back(s[1]);
        }
        o.push_back(s[2]);
        o.push_back(s[3]);
        if (repeatB) {
            o.push_back(s[2]);
            o.push_back(s[3]);
        }
    };
    set(whistleSet, true, true);    // 8
    set(fiddleSet, true, true);     // 8
    set(marimbaSet, false, false);  // 4
    o.push_back(intro);             // a breath before the full band
    set(bothSet, true, true);       // 8
    set(whistleSet, false, false);  // 4
    set(fiddleSet, false, false);   // 4
    set(bothSet, false, true);      // 6: 44 positions in all
    return b.song;
}

// ---------------------------------------------------------------------------------------------
// PTMOD 298: "The Irish Washerwoman" (traditional jig; the B part as we arrange it), G major,
// 6/8: two rows an eighth, four bars (48 rows) a pattern, then a pattern break.
ModSong songWasherwoman() {
    Band b;
    b.song.title = "Irish Washerwoman";
    const Inst whistle = b.add(InstKind::Whistle, 72, true, 48, 51);
    const Inst fiddle = b.add(InstKind::Fiddle, 60, true, 42, 52);
    const Inst accordion = b.add(InstKind::Accordion, 60, true, 26, 53);
    const Inst guitar = b.add(InstKind::Guitar, 60, false, 32, 54);
    const Inst bass = b.add(InstKind::Bass, 36, false, 58, 55);
    const Inst marimba = b.add(InstKind::Marimba, 72, false, 44, 56);
    const Kit kit = addKit(b, 300);
    const auto drumKit = kit.list();

    const std::string a1 =
        "b4:2 g4 g4 d4 g4 g4 b4 g4 b4 d5 c5 b4 c5 a4 a4 e4 a4 a4 c5 a4 c5 e5 d5 c5";
    const std::string a2 =
        "b4:2 g4 g4 d4 g4 g4 b4 g4 b4 d5 c5 b4 c5 b4 c5 a4 d5 c5 b4 g4 g4 g4 d5 c5";
    const std::string b1 =
        "g5:2 d5 d5 b4 d5 d5 g5 d5 g5 b5 a5 g5 f#5 d5 d5 a4 d5 d5 f#5 d5 f#5 a5 g5 f#5";
    const std::string b2 =
        "g5:2 d5 d5 b4 d5 d5 g5 d5 g5 b5 a5 g5 e5 f#5 g5 d5 c5 b4 c5 a4 f#4 g4:4 d5:1 c5:1";
    // Counter-melody: dotted-quarter notes.
    const std::string ca1 = "d5:12 d5:6 g4:6 e5:12 e5:6 f#5:6";
    const std::string ca2 = "d5:12 d5:6 g4:6 e5:6 a4:6 g4:6 f#4:6";
    const std::string cb1 = "b4:12 b4:6 d5:6 a4:12 a4:6 c5:6";
    const std::string cb2 = "b4:12 b4:6 d5:6 c5:6 g4:6 a4:6 b4:6";
    // Chords, one per half bar (a dotted quarter).
    const std::array<std::string, 8> chA1 = {"G", "G", "G", "G", "C", "C", "D7", "D7"};
    const std::array<std::string, 8> chA2 = {"G", "G", "G", "G", "C", "D", "G", "D"};
    const std::array<std::string, 8> chB1 = {"G", "G", "G", "G", "D", "D", "D", "D"};
    const std::array<std::string, 8> chB2 = {"G", "G", "G", "G", "C", "G", "D", "G"};

    auto accompany = [&](Pat& p, const std::array<std::string, 8>& ch, int style) {
        p.setBeat(6);
        // Eight half bars of 6 rows fill the 48 rows used. The chord arrays of this song are
        // indexed by half bar, not by bar.
        for (int half = 0; half < 8; ++half) {
            const int r = half * 6;
            const int root = chordRoot(ch[half], 33);
            // Even halves play the root and odd halves the fifth at volume 48.
            p.note(kChBass, r, half % 2 ? root + 7 : root, bass, half % 2 ? 48 : -1);
            if (style == 0) {
                // A held chord is struck again only at a new bar or when the harmony changes: G, G
                // sounds once, while C, D in the last half of a bar sounds twice. The left test is
                // true for half 0, so ch[half - 1] is never read before the array.
                if (half % 2 == 0 || ch[half] != ch[half - 1])
                    hold(p, r, ch[half], accordion, 55, 22);
            } else {
                // Row 4 of the six is the third eighth of the group, which gives the jig its lift.
                strum(p, r + 4, ch[half], guitar);
            }
        }
        // Kick on the bar's beats; a bodhran-like hand drum on the eighths.
        std::string kick, perc;
        // Each string is 12 characters, one 6/8 bar, so four of them reach row 47 and leave the
        // rest of the pattern empty.
        for (int bar = 0; bar < 4; ++bar) {
            kick += style == 0 ? "a..........." : "A.....a.....";
            perc += style == 0 ? "....c.....c." : (style >= 2 ? "..b.b...b.B." : "..b.b...b.b.");
        }
        p.drums(kChDrum, 0, drumKit, kick);
        p.drums(kChPerc, 0, drumKit, perc, 30);
    };

    PatternList pl;
    const int intro = pl.add([&](Pat& p) {
        accompany(p, chA2, 1);
        // Two eighths on rows 44 to 47, the same pickup that ends the second part of the tune.
        p.melody(kChMelody, 44, whistle, "d5:2 c5:2", 12);
    });
    struct Part {
        const std::string* tune;
        const std::string* counter;
        const std::array<std::string, 8>* ch;
    };
    const Part parts[4] = {
        {&a1, &ca1, &chA1}, {&a2, &ca2, &chA2}, {&b1, &cb1, &chB1}, {&b2, &cb2, &chB2}};
    int whistleSet[4], fiddleSet[4], marimbaSet[4];
    for (int i = 0; i < 4; ++i) {
        whistleSet[i] = pl.add([&](Pat& p) {
            accompany(p, *parts[i].ch, 1);
            p.melody(kChMelody, 0, whistle, *parts[i].tune, 12);
            p.melody(kChCounter, 0, accordion, *parts[i].counter, 0, 24);
        });
        fiddleSet[i] = pl.add([&](Pat& p) {
            accompany(p, *parts[i].ch, 2);
            p.melody(kChMelody, 0, fiddle, *parts[i].tune);
            p.melody(kChCounter, 0, whistle, *parts[i].counter, 12, 28);
        });
        marimbaSet[i] = pl.add([&](Pat& p) {
            accompany(p, *parts[i].ch, 0);
            p.melody(kChMelody, 0, marimba, *parts[i].tune, 12);
        });
    }
    for (auto& p : pl.pats) {
        // The kick line's row 47 is free in every pattern: end each pattern there.
        p.fx(kChDrum, 47, kFxBreak, 0);
    }
    // Speed 4 makes a row 4 * 2.5 / 125 = 0.08 s. Six rows are then 0.48 s, the same beat as in
    // the tunes at speed 6.
    songStart(pl.pats[intro], 4, 125);
    pl.into(b.song);
    std::vector<int>& o = b.song.order;
    o = {intro,         whistleSet[0], whistleSet[1], whistleSet[0], whistleSet[1], whistleSet[2],
         whistleSet[3], whistleSet[2], whistleSet[3], fiddleSet[0],  fiddleSet[1],  fiddleSet[0],
         fiddleSet[1],  fiddleSet[2],  fiddleSet[3],  fiddleSet[2],  fiddleSet[3],  marimbaSet[0],
         marimbaSet[1], marimbaSet[2], marimbaSet[3], fiddleSet[0],  fiddleSet[1],  fiddleSet[2],
         fiddleSet[3],  intro};
    return b.song;
}

// ---------------------------------------------------------------------------------------------
// PTMOD 299: "Harbour Night" (our own), one pattern: four quiet bars in C that repeat.
ModSong songHarbourNight() {
    Band b;
    b.song.title = "Harbour Night";
    const Inst whistle = b.add(InstKind::Whistle, 72, true, 36, 61);
    const Inst accordion = b.add(InstKind::Accordion, 60, true, 22, 62);
    const Inst guitar = b.add(InstKind::Guitar, 60, false, 30, 63);
    const Inst bass = b.add(InstKind::Bass, 36, false, 50, 64);
    const Inst bell = b.add(InstKind::Bell, 72, false, 20, 65);
    const Inst kick = b.add(InstKind::Kick, 36, false, 30, 66, 12);
    Pat p;
    const char* chords[4] = {"C", "Am", "F", "G"};
    for (int bar = 0; bar < 4; ++bar) {
        const int r = bar * 16;
        const std::vector<int> n = chordNotes(chords[bar], 55);
        // Guitar arpeggio up and down the chord.
        const int arp[8] = {n[0], n[1], n[2], n[1] + 12 > 79 ? n[1] : n[0] + 12,
                            n[2], n[1], n[0], n[1]};
        // The eight notes alternate between two chord channels, so each can ring for four rows
        // while the next one starts after two. This relies on kChChordB being the channel right
        // after kChChordA.
        for (int i = 0; i < 8; ++i) p.note(kChChordA + (i % 2), r + 2 * i, arp[i], guitar);
        p.note(kChChordC, r, n[1], accordion);
        // The lower limit of 36 instead of 33 puts the root of Am at 45 rather than 33, so this
        // bass stays out of the lowest notes.
        p.note(kChBass, r, chordRoot(chords[bar], 36), bass);
        p.note(kChBass, r + 8, chordRoot(chords[bar], 36) + 7, bass, 40);
        p.note(kChDrum, r, 36, kick);
    }
    p.melody(kChMelody, 0, whistle, "e5:12 g5:4 e5:8 c5:8 a4:12 c5:4 b4:8 d5:4 r:4", 0);
    p.note(kChCounter, 0, 84, bell);
    p.note(kChCounter, 32, 81, bell);
    // The accordion on this channel is the only sustained voice still sounding at the end; the
    // whistle line finishes with a rest.
    fadeHeld(p, 63, {kChChordC});
    songStart(p, 6, 100);
    b.song.patterns.push_back(p.raw());
    // A single position: on repeat the player starts the same pattern again, so row 63 leads
    // straight into row 0.
    b.song.order = {0};
    return b.song;
}

// ---------------------------------------------------------------------------------------------
// WAVE 288 (rendered): "Sea Mist" (our own): surf, a low drone, the ship's bell and a distant
// whistle calling the first notes of the Drunken Sailor; 64 rows, about 7.7 s.
ModSong songOpeningSwell() {
    Band b;
    b.song.title = "Sea Mist";
    const Inst surf = b.add(InstKind::SeaWash, 60, true, 40, 71);
    const Inst pad = b.add(InstKind::Pad, 48, true, 30, 72);
    const Inst bell = b.add(InstKind::Bell, 72, false, 30, 73);
    const Inst whistle = b.add(InstKind::Whistle, 72, true, 40, 74);
    const Inst timpani = b.add(InstKind::Timpani, 36, false, 40, 75);
    const Inst bass = b.add(InstKind::Bass, 36, false, 40, 76);
    Pat p;
    // The surf rolls in and stays.
    p.note(kChPerc, 0, 60, surf, 16);
    // 0x20 raises the volume by 2 on each tick but the first, which is 10 a row at speed 6.
    // Starting at 16, the surf reaches the maximum of 64 in the fifth of these rows, and further
    // slides have no effect.
    for (int r = 1; r < 16; r += 2) p.fx(kChPerc, r, kFxVolSlide, 0x20);
    // A low D minor chord swells under it.
    p.note(kChChordA, 0, 50, pad, 6);
    p.note(kChChordB, 0, 57, pad, 6);
    p.note(kChChordC, 0, 62, pad, 6);
    for (int c : {kChChordA, kChChordB, kChChordC}) {
        // One step per tick is 5 a row, a slower swell than the surf: from 6 the chord reaches 64
        // in about 12 rows.
        for (int r = 1; r < 20; ++r) p.fx(c, r, kFxVolSlide, 0x10);
    }
    p.note(kChBass, 0, 38, bass);
    p.note(kChBass, 32, 38, bass, 30);
    p.note(kChCounter, 4, 81, bell);
    p.note(kChCounter, 36, 81, bell, 24);
    // The call, from across the water.
    p.melody(kChMelody, 12, whistle, "a4:2 a4:1 a4 a4:2 a4:1 a4 a4:2 d4 f4 a4:8 g4:2 e4:2 d4:12",
             12, 38);
    // Twelve rows of 5 steps down can take off 60, enough to let the last long note die away
    // completely.
    for (int r = 44; r < 56; ++r) p.fx(kChMelody, r, kFxVolSlide, 0x01);
    // Distant thunder grows into the fanfare's drum roll.
    const int rolls[] = {44, 50, 54, 57, 59, 61, 62, 63};
    // Each of the eight strokes is 5 louder, from 12 up to 12 + 7 * 5 = 47.
    int v = 12;
    for (int r : rolls) {
        p.note(kChDrum, r, 38, timpani, v);
        v += 5;
    }
    songStart(p, 6, 125);
    b.song.patterns.push_back(p.raw());
    b.song.order = {0};
    return b.song;
}

// ---------------------------------------------------------------------------------------------
// WAVE 287 (rendered): "Colours Aloft" (our own fanfare on the Drunken Sailor's chorus): a
// timpani roll, horns and drums in D, while the title burns in; about 9.6 s.
ModSong songOpeningFanfare() {
    Band b;
    b.song.title = "Colours Aloft";
    const Inst horn = b.add(InstKind::Brass, 60, true, 48, 81);
    const Inst horn2 = b.add(InstKind::Brass, 60, true, 36, 82);
    const Inst timpani = b.add(InstKind::Timpani, 36, false, 56, 83);
    const Inst bass = b.add(InstKind::Bass, 36, false, 56, 84);
    const Inst crash = b.add(InstKind::Crash, 60, false, 40, 85, 35);
    const Inst snare = b.add(InstKind::Snare, 60, false, 40, 86, 24);
    const Inst fiddle = b.add(InstKind::Fiddle, 60, true, 36, 87);
    Pat p;
    // Half a bar of roll (rows 0..7), then three bars of the call (rows 8..55).
    for (int r = 0; r < 8; ++r) p.note(kChDrum, r, 38, timpani, 20 + r * 4);
    for (int r = 0; r < 8; r += 2) p.note(kChPerc, r, 60, snare, 14 + r * 4);
    // "Way hay, and up she rises" on two horns in thirds, in D major.
    p.melody(kChMelody, 8, horn,
             "a4:4 a4 a4:2 d4 f#4 a4 g4:4 g4 g4:2 c#4 e4 g4 a4:4 a4 a4:2 b4 c#5 c#5");
    p.melody(kChCounter, 8, horn2,
             "f#4:4 f#4 f#4:2 a3 d4 f#4 e4:4 e4 e4:2 a3 c#4 e4 c#4:4 c#4 c#4:2 d4 e4 e4");
    // One chord for each bar of the call, indexed by bar below; the roll before it has no chord.
    const char* chords[3] = {"D", "A", "A"};
    for (int bar = 0; bar < 3; ++bar) {
        // The bars start at rows 8, 24 and 40, because the roll takes the first eight.
        const int r = 8 + bar * 16;
        hold(p, r, chords[bar], fiddle, 50, 28);
        p.note(kChBass, r, chordRoot(chords[bar], 33), bass);
        p.note(kChBass, r + 8, chordRoot(chords[bar], 33) + 7, bass);
        p.note(kChDrum, r, 38, timpani, 50);
        p.note(kChDrum, r + 8, 33, timpani, 40);
        // The list holds just the snare, so here the letter a means the snare and not the kick as
        // in the songs that use the full kit. The last bar ends in four strokes in a row.
        p.drums(kChPerc, r, {snare}, bar == 2 ? "..a...a...a.aaaa" : "..a...a...a.a.a.", 36);
    }
    // Row 55 is the last row of the call (8 + 3 * 16 - 1). The last bass note is on row 48, so
    // this cell is free.
    p.fx(kChBass, 55, kFxBreak, 0);
    // The final chord rings out: 24 rows.
    Pat tail;
    tail.note(kChMelody, 0, 74, horn);
    tail.note(kChCounter, 0, 66, horn2);
    hold(tail, 0, "D", fiddle, 50, 30);
    tail.note(kChPerc, 0, 60, crash);
    tail.note(kChDrum, 0, 38, timpani);
    tail.note(kChBass, 0, 38, bass);
    // Sixteen rows of 5 steps are 80, more than the full volume range of 64, so the held voices
    // are silent before the break. Timpani, bass and crash are not sustained and need no slide.
    for (int r = 8; r < 24; ++r) {
        for (int c : {kChMelody, kChCounter, kChChordA, kChChordB, kChChordC})
            tail.fx(c, r, kFxVolSlide, 0x01);
    }
    tail.fx(kChDrum, 23, kFxBreak, 0);
    // Only the first pattern needs the setup; the tail inherits it. Together they are 56 + 24 = 80
    // rows of 0.12 s, the 9.6 s stated above.
    songStart(p, 6, 125);
    b.song.patterns.push_back(p.raw());
    b.song.patterns.push_back(tail.raw());
    b.song.order = {0, 1};
    return b.song;
}

// ---------------------------------------------------------------------------------------------
// WAVE 286 (rendered, looping): "Lantern on the Mast" (our own), a waltz in D major: 3/4,
// four rows a beat, four bars (48 rows) a pattern.
ModSong songMenu() {
    Band b;
    b.song.title = "Lantern on the Mast";
    const Inst accordion = b.add(InstKind::Accordion, 60, true, 44, 91);
    const Inst whistle = b.add(InstKind::Whistle, 72, true, 30, 92);
    const Inst guitar = b.add(InstKind::Guitar, 60, false, 30, 93);
    const Inst bass = b.add(InstKind::Bass, 36, false, 54, 94);
    const Inst marimba = b.add(InstKind::Marimba, 72, false, 36, 95);
    const Inst shaker = b.add(InstKind::Shaker, 60, false, 20, 96, 35);
    const Inst kick = b.add(InstKind::Kick, 36, false, 36, 97, 12);
    const Inst bell = b.add(InstKind::Bell, 72, false, 20, 98);
    // Each melody string adds up to 48 rows, 12 for each bar, and each counter line is four notes
    // of 12.
    const std::string m1 = "a4:8 f#4:4 d5:8 c#5:2 b4:2 b4:8 g4:4 e5:8 d5:2 c#5:2";
    const std::string m2 = "d5:4 f#5:4 a5:4 g5:8 e5:4 c#5:4 e5:4 a4:4 d5:12";
    const std::string m3 = "f#5:8 e5:4 d5:8 b4:4 g5:8 f#5:2 e5:2 e5:8 c#5:4";
    const std::string m4 = "a5:8 f#5:4 g5:4 f#5:4 e5:4 d5:4 c#5:4 e5:4 d5:12";
    const std::string c1 = "f#4:12 f#4:12 g4:12 a4:12";
    const std::string c2 = "a4:12 b4:12 a4:12 f#4:12";
    const std::string c3 = "d5:12 b4:12 b4:12 a4:12";
    const std::string c4 = "f#4:12 g4:12 e4:12 f#4:12";
    const std::array<std::array<const char*, 4>, 4> ch = {
        {{"D", "D", "G", "A"}, {"D", "G", "A", "D"}, {"Bm", "G", "Em", "A"}, {"D", "G", "A", "D"}}};
    // Bass on the first beat and strums on the second and third give the waltz pattern. With full
    // set, the fifth joins on beat three, the kick is louder and the shaker comes in.
    auto accompany = [&](Pat& p, const std::array<const char*, 4>& chords, bool full) {
        for (int bar = 0; bar < 4; ++bar) {
            const int r = bar * 12;
            const int root = chordRoot(chords[bar], 33);
            p.note(kChBass, r, root, bass);
            if (full)
                p.note(kChBass, r + 8, root + 7, bass, 36);
            strum(p, r + 4, chords[bar], guitar);
            strum(p, r + 8, chords[bar], guitar);
            p.note(kChDrum, r, 36, kick, full ? 36 : 26);
            if (full) {
                // Row 0 of the bar is left to the kick. Rows 4 and 8 are beats and get volume 20;
                // the rows between them get 12.
                for (int s : {2, 4, 6, 8, 10})
                    p.note(kChPerc, r + s, 60, shaker, s % 4 == 0 ? 20 : 12);
            }
        }
    };
    const std::string* tunes[4] = {&m1, &m2, &m3, &m4};
    const std::string* counters[4] = {&c1, &c2, &c3, &c4};
    PatternList pl;
    const int intro = pl.add([&](Pat& p) {
        accompany(p, ch[3], false);
        p.melody(kChMelody, 0, marimba, "d5:4 f#5 a5 g5:8 e5:4 c#5:4 e5 a4 d5:12", 12);
        p.note(kChCounter, 0, 86, bell);
    });
    int first[4], second[4];
    for (int i = 0; i < 4; ++i) {
        first[i] = pl.add([&](Pat& p) {
            accompany(p, ch[i], i >= 2);
            p.melody(kChMelody, 0, accordion, *tunes[i]);
            fadeHeld(p, 47, {kChMelody});
        });
        second[i] = pl.add([&](Pat& p) {
            accompany(p, ch[i], true);
            p.melody(kChMelody, 0, accordion, *tunes[i]);
            p.melody(kChCounter, 0, whistle, *counters[i], 12);
            fadeHeld(p, 47, {kChMelody, kChCounter});
        });
    }
    // The last strum of a pattern is on row 44 and the fades use only the melody and counter
    // channels, so this cell is free in every pattern.
    for (auto& p : pl.pats) p.fx(kChChordC, 47, kFxBreak, 0);
    songStart(pl.pats[intro], 6, 110);
    pl.into(b.song);
    // The quiet versions open the tune, and the versions with counter-melody carry the rest. The
    // seven positions take about 46 s at tempo 110.
    b.song.order = {intro, first[0], first[1], second[2], second[3], second[0], second[1]};
    return b.song;
}

// ---------------------------------------------------------------------------------------------
// WAVE 289 (rendered, looping): the Salt Biscuit Hornpipe's A part in full cry, eight bars at
// 128 beats a minute: 15.0 s.
ModSong songVictoryLoop() {
    Band b;
    b.song.title = "Victory Hornpipe";
    const Inst whistle = b.add(InstKind::Whistle, 72, true, 44, 101);
    const Inst fiddle = b.add(InstKind::Fiddle, 60, true, 40, 102);
    const Inst guitar = b.add(InstKind::Guitar, 60, false, 32, 103);
    const Inst bass = b.add(InstKind::Bass, 36, false, 58, 104);
    const Kit kit = addKit(b, 400);
    const auto drumKit = kit.list();
    const std::string a1 =
        "g4:2 b4 d5 b4 g4 b4 d5:4 e5:2 d5 c5 e5 d5 b4 g4:4 "
        "a4:2 b4 c5 a4 f#4 a4 d5:4 b4:2 c5 d5 b4 g4:8";
    const std::string a2 =
        "g4:2 b4 d5 g5 f#5 e5 d5:4 c5:2 e5 g5 e5 d5 c5 b4:4 "
        "d5:2 e5 f#5 d5 a4 c5 b4 a4 g4:4 b4:2 d5 g4:8";
    const std::array<std::string, 4> chords = {"G", "C", "D", "G"};
    PatternList pl;
    // The index returned by add is not kept: the two patterns become 0 and 1 in the order they are
    // built, and the order list relies on that.
    for (int i = 0; i < 2; ++i) {
        pl.add([&](Pat& p) {
            for (int bar = 0; bar < 4; ++bar) {
                const int r = bar * 16;
                bassOom(p, r, 16, chords[bar], bass);
                for (int beat : {4, 12, 14}) strum(p, r + beat, chords[bar], guitar);
            }
            std::string kick, perc;
            for (int bar = 0; bar < 4; ++bar) {
                kick += "A...b...a...B...";
                perc += "c.c.d.c.c.c.d.c.";
            }
            // Only the second pattern has the fill, so it leads back into the start of the loop.
            if (i == 1)
                kick.replace(48, 16, "A...b...b.b.BbBb");
            p.drums(kChDrum, 0, drumKit, kick);
            p.drums(kChPerc, 0, drumKit, perc, 46);
            p.melody(kChMelody, 0, fiddle, i == 0 ? a1 : a2);
            p.melody(kChCounter, 0, whistle, i == 0 ? a1 : a2, 12, 30);
            fadeHeld(p, 63, {kChMelody, kChCounter});
        });
    }
    // A row is 6 * 2.5 / 128 s, so the 128 rows of both patterns take exactly 15 s. Changing the
    // speed or tempo changes the length of the loop.
    songStart(pl.pats[0], 6, 128);
    pl.into(b.song);
    b.song.order = {0, 1};
    return b.song;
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
    // Each bar's lengths add up to 16, as 6+2+4+4 in the first, so the melody reaches the end of
    // the pattern without a gap.
    p.melody(kChMelody, 0, fiddle,
             "e5:6 d5:2 c5:4 b4:4 a4:8 c5:4 a4:4 f4:6 e4:2 d4:4 f4:4 e4:8 g#4:4 b4:4");
    p.melody(kChCounter, 0, whistle, "c5:16 c5:8 a4:8 a4:16 g#4:16");
    const char* chords[4] = {"Am", "F", "Dm", "E"};
    for (int bar = 0; bar < 4; ++bar) {
        hold(p, bar * 16, chords[bar], accordion, 57);
        const int root = chordRoot(chords[bar], 33);
        p.note(kChBass, bar * 16, root, bass);
        p.note(kChBass, bar * 16 + 8, root + 7, bass, 44);
        // This instrument is of the Timpani kind. The first bar is struck harder, which marks the
        // start of each pass through the loop.
        p.note(kChDrum, bar * 16, 33, kick, bar == 0 ? 44 : 30);
    }
    p.note(kChPerc, 0, 81, bell);
    // Let the held voices fade over the last row so the wrap re-attacks from quiet.
    for (int c : {kChMelody, kChCounter, kChChordA, kChChordB, kChChordC})
        p.fx(c, 63, kFxVolSlide, 0x05);
    // At speed 6 the 0x05 slides above take off 5 * 5 = 25 within the row, a softer dip than the
    // default of fadeHeld: a voice at 44 is still at 19 when the loop starts again.
    songStart(p, 6, 89);
    b.song.patterns.push_back(p.raw());
    b.song.order = {0};
    return b.song;
}

}  // namespace snd
