// SPDX-License-Identifier: GPL-3.0-or-later
#include "Module.h"

#include <xmp.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace snd {

namespace {
// Turns a song into the bytes of an 8-channel module, plays such bytes through libxmp, and uses
// both to set a song's level. Samples and notes share this period table, so a sample synthesized
// at a note's rate sounds at its recorded pitch when that note plays. levelSong encodes and
// renders the song repeatedly, changing its volumes between rounds.
const int kPeriods[kModNotes] = {
    856, 808, 762, 720, 678, 640, 604, 570, 538, 508, 480, 453,  // C-1 .. B-1
    428, 404, 381, 360, 339, 320, 302, 285, 269, 254, 240, 226,  // C-2 .. B-2
    214, 202, 190, 180, 170, 160, 151, 143, 135, 127, 120, 113,  // C-3 .. B-3
};

// Writes the low 16 bits, high byte first; the vector must already reach at + 1.
void put16be(std::vector<uint8_t>& o, size_t at, int v) {
    o[at] = static_cast<uint8_t>((v >> 8) & 0xFF);
    o[at + 1] = static_cast<uint8_t>(v & 0xFF);
}
}  // namespace

int modPeriod(int noteIndex) {
    // Out-of-range notes take the nearest end of the table, so -1 would give C-1. Callers must
    // test for an empty cell first.
    return kPeriods[std::clamp(noteIndex, 0, kModNotes - 1)];
}

double modPlaybackRate(int noteIndex) {
    // For C-2 this is 7093789.2 / 856, about 8287 Hz.
    return 7093789.2 / (2.0 * modPeriod(noteIndex));
}

std::vector<uint8_t> encodeMod(const ModSong& song) {
    const size_t headerSize = 1084;
    size_t patternCount = 0;
    // Patterns named in the order but not supplied still get room and stay blank: order {0, 3}
    // with two patterns reserves four.
    for (int p : song.order) patternCount = std::max(patternCount, static_cast<size_t>(p) + 1);
    patternCount = std::max(patternCount, song.patterns.size());
    std::vector<uint8_t> out(headerSize + patternCount * kModRows * kModChannels * 4, 0);
    for (size_t i = 0; i < 20 && i < song.title.size(); ++i) out[i] = song.title[i];
    for (int s = 0; s < kModMaxSamples; ++s) {
        const size_t at = 20 + s * 30;
        if (s >= static_cast<int>(song.samples.size()))
            continue;
        const ModSample& smp = song.samples[s];
        for (size_t i = 0; i < 22 && i < smp.name.size(); ++i) out[at + i] = smp.name[i];
        // Lengths are counted in two-byte words, so sample data must be even: an odd byte would
        // shift every later sample.
        put16be(out, at + 22, static_cast<int>(smp.data.size() / 2));
        // A negative finetune is kept as a four-bit two's complement value: -1 becomes 15.
        out[at + 24] = static_cast<uint8_t>(smp.finetune & 0x0F);
        out[at + 25] = static_cast<uint8_t>(std::clamp(smp.volume, 0, 64));
        if (smp.loopLength > 2) {
            put16be(out, at + 26, smp.loopStart / 2);
            put16be(out, at + 28, smp.loopLength / 2);
        } else {
            // A repeat length of one word is the format's way of saying no loop.
            put16be(out, at + 26, 0);
            put16be(out, at + 28, 1);
        }
    }
    out[950] = static_cast<uint8_t>(song.order.size());
    out[951] = static_cast<uint8_t>(song.restart);
    for (size_t i = 0; i < song.order.size() && i < 128; ++i) out[952 + i] = song.order[i];
    out[1080] = '8';
    out[1081] = 'C';
    out[1082] = 'H';
    out[1083] = 'N';
    for (size_t p = 0; p < song.patterns.size(); ++p) {
        for (int r = 0; r < kModRows; ++r) {
            for (int c = 0; c < kModChannels; ++c) {
                const ModCell& cell = song.patterns[p].cells[r][c];
                const size_t at = headerSize + ((p * kModRows + r) * kModChannels + c) * 4;
                const int period = cell.note >= 0 ? modPeriod(cell.note) : 0;
                // The sample number is split around the 12-bit period. Sample 17 playing C-2
                // (period 428, 0x1AC) gives 0x11, 0xAC, then 0x10 combined with the effect.
                out[at] = static_cast<uint8_t>((cell.sample & 0xF0) | ((period >> 8) & 0x0F));
                out[at + 1] = static_cast<uint8_t>(period & 0xFF);
                out[at + 2] =
                    static_cast<uint8_t>(((cell.sample & 0x0F) << 4) | (cell.effect & 0x0F));
                out[at + 3] = static_cast<uint8_t>(cell.param & 0xFF);
            }
        }
    }
    for (const ModSample& smp : song.samples) {
        for (int8_t v : smp.data) out.push_back(static_cast<uint8_t>(v));
    }
    return out;
}

std::vector<int8_t> toModData(const Buffer& b, double peak, double dither, uint32_t seed) {
    const float p = peakOf(b);
    // Quiet input is raised as well as loud input lowered: a peak of 0.5 becomes 126 at the
    // default setting. Silent input gets zero gain, avoiding a division by zero.
    const double g = p > 0 ? peak * 127.0 / p : 0.0;
    Rng rng(seed);
    // An odd length gains one zero byte, to fill whole words.
    std::vector<int8_t> out(b.size() + (b.size() & 1), 0);
    for (size_t i = 0; i < b.size(); ++i) {
        const double d = dither > 0 ? (rng.uniform() - rng.uniform()) * dither : 0.0;
        out[i] = static_cast<int8_t>(std::clamp(std::lround(b[i] * g + d), -128L, 127L));
    }
    return out;
}

// Returns false if libxmp cannot load or start the module; out may then be partly filled.
bool renderMod(const std::vector<uint8_t>& bytes, const RenderOptions& options, int passes,
               Rendered& out) {
    xmp_context ctx = xmp_create_context();
    if (xmp_load_module_from_memory(ctx, const_cast<uint8_t*>(bytes.data()),
                                    static_cast<long>(bytes.size())) != 0) {
        xmp_free_context(ctx);
        return false;
    }
    xmp_module_info mi;
    xmp_get_module_info(ctx, &mi);
    out.positions = mi.mod->len;
    out.channelsInModule = mi.mod->chn;
    out.channels = options.stereo ? 2 : 1;
    const int flags = options.stereo ? 0 : XMP_FORMAT_MONO;
    if (xmp_start_player(ctx, options.rate, flags) != 0) {
        xmp_release_module(ctx);
        xmp_free_context(ctx);
        return false;
    }
    // libxmp accepts this setting only once the player has started.
    xmp_set_player(ctx, XMP_PLAYER_INTERP, options.spline ? XMP_INTERP_SPLINE : XMP_INTERP_LINEAR);
    out.samples.clear();
    out.loopStart = out.loopEnd = -1;
    int lastLoop = 0;
    xmp_frame_info fi;
    for (;;) {
        if (xmp_play_frame(ctx) != 0)
            break;
        xmp_get_frame_info(ctx, &fi);
        // Checked before the new samples are appended, so frameAt is the first frame of the new
        // pass. Two passes are enough to set both loop marks.
        if (fi.loop_count != lastLoop) {
            lastLoop = fi.loop_count;
            const int frameAt = static_cast<int>(out.samples.size() / out.channels);
            if (lastLoop == 1)
                out.loopStart = frameAt;
            if (lastLoop == 2)
                out.loopEnd = frameAt;
            if (lastLoop >= passes)
                break;
        }
        const int16_t* s = static_cast<const int16_t*>(fi.buffer);
        const int n = fi.buffer_size / 2;
        for (int i = 0; i < n; ++i) out.samples.push_back(s[i] / 32768.0f);
        // Stops a song that never reaches the wanted passes, after 20 minutes in stereo or 40 in
        // mono. The call still succeeds, so callers should check the loop marks.
        if (out.samples.size() > static_cast<size_t>(options.rate) * 2 * 60 * 20)
            break;
    }
    xmp_end_player(ctx);
    xmp_release_module(ctx);
    xmp_free_context(ctx);
    return true;
}

double levelSong(ModSong& song, double targetPeak) {
    double found = 0.0;
    // Rounding and the limit of 64 make one scaling inexact, so it is measured again, up to three
    // rounds, until within 3%. The returned peak is the last one measured, before any scaling in
    // that round.
    for (int round = 0; round < 3; ++round) {
        Rendered r;
        RenderOptions o;
        if (!renderMod(encodeMod(song), o, 1, r))
            return 0.0;
        found = peakOf(r.samples);
        if (found <= 0.0)
            return 0.0;
        const double g = targetPeak / found;
        if (std::fabs(g - 1.0) < 0.03)
            break;
        auto scale = [g](int v) {
            // With g = 1.5, volume 32 becomes 48 and 50 stops at 64. A non-zero volume never drops
            // to silence, and zero stays zero.
            return std::clamp(static_cast<int>(std::lround(v * g)), v > 0 ? 1 : 0, 64);
        };
        for (ModSample& s : song.samples) s.volume = scale(s.volume);
        for (ModPattern& p : song.patterns) {
            for (auto& row : p.cells) {
                for (ModCell& c : row) {
                    // Effect 0xC sets the volume outright, overriding the sample's default, so it
                    // must be scaled too to keep the balance.
                    if (c.effect == 0xC)
                        c.param = scale(c.param);
                }
            }
        }
    }
    return found;
}

}  // namespace snd
