// SPDX-License-Identifier: GPL-3.0-or-later
#include "Effects.h"

#include <cmath>

namespace snd {

namespace {

Buffer silence(double seconds, int rate) {
    return Buffer(secondsToFrames(seconds, rate), 0.0f);
}

// A struck body: partials (ratio to f0), gains and decay times, plus a noise strike through a
// band-pass. The basis of knocks, clicks, coins and bells.
Buffer modal(int rate, double seconds, double f0, const std::vector<double>& ratio,
             const std::vector<double>& gain, const std::vector<double>& tau, double noiseGain,
             double noiseHz, double noiseTau, uint32_t seed, double attack = 0.0008) {
    Buffer b = silence(seconds, rate);
    Rng rng(seed);
    for (size_t p = 0; p < ratio.size(); ++p) {
        const double f = f0 * ratio[p];
        if (f >= rate * 0.45)
            continue;
        const double ph = rng.uniform() * kTwoPi;
        for (size_t i = 0; i < b.size(); ++i) {
            const double t = static_cast<double>(i) / rate;
            b[i] += static_cast<float>(gain[p] * adEnv(t, attack, tau[p]) *
                                       std::sin(kTwoPi * f * t + ph));
        }
    }
    if (noiseGain > 0) {
        Biquad bp;
        bp.set(Biquad::Kind::BandPass, noiseHz, 1.2, rate);
        for (size_t i = 0; i < b.size(); ++i) {
            const double t = static_cast<double>(i) / rate;
            b[i] +=
                static_cast<float>(noiseGain * bp.process(rng.bipolar()) * std::exp(-t / noiseTau));
        }
    }
    return b;
}

// A wooden knock: a low body mode and a few inharmonic wood modes with fast decays.
Buffer woodKnock(int rate, double seconds, double f0, double decay, uint32_t seed,
                 double bright = 1.0) {
    return modal(rate, seconds, f0, {1.0, 1.58, 2.72, 4.15, 5.6},
                 {1.0, 0.55 * bright, 0.35 * bright, 0.18 * bright, 0.08 * bright},
                 {decay, decay * 0.6, decay * 0.4, decay * 0.25, decay * 0.15}, 0.5 * bright,
                 f0 * 3.0, 0.004, seed);
}

// A metallic strike (coin, bell): strongly inharmonic partials, long decays.
Buffer metal(int rate, double seconds, double f0, double decay, uint32_t seed) {
    return modal(rate, seconds, f0, {1.0, 2.32, 2.91, 4.17, 5.43, 6.8},
                 {1.0, 0.6, 0.45, 0.3, 0.2, 0.12},
                 {decay, decay * 0.7, decay * 0.55, decay * 0.4, decay * 0.3, decay * 0.2}, 0.25,
                 f0 * 3.5, 0.002, seed, 0.0003);
}

// A chime or glockenspiel note (nearly harmonic bar partials).
Buffer chime(int rate, double seconds, double midi, double decay, uint32_t seed) {
    return modal(rate, seconds, midiToHz(midi), {1.0, 2.76, 5.40, 2.0}, {1.0, 0.3, 0.1, 0.15},
                 {decay, decay * 0.35, decay * 0.15, decay * 0.5}, 0.05, midiToHz(midi) * 4, 0.002,
                 seed, 0.0006);
}

// Filtered noise with an envelope function and a moving band-pass centre.
template <typename Env, typename Centre>
Buffer noiseBand(int rate, double seconds, uint32_t seed, double q, Env env, Centre centre) {
    Buffer b = silence(seconds, rate);
    Rng rng(seed);
    Biquad bp;
    for (size_t i = 0; i < b.size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        if ((i & 15) == 0)
            bp.set(Biquad::Kind::BandPass, centre(t), q, rate);
        b[i] = static_cast<float>(bp.process(rng.bipolar()) * env(t));
    }
    return b;
}

// A sine chirp from f0 to f1 (exponential glide over `glide` seconds) under an envelope.
template <typename Env>
Buffer chirp(int rate, double seconds, double f0, double f1, double glide, Env env) {
    Buffer b = silence(seconds, rate);
    double ph = 0;
    for (size_t i = 0; i < b.size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        const double x = std::min(1.0, t / glide);
        const double f = f0 * std::pow(f1 / f0, x);
        ph += kTwoPi * f / rate;
        b[i] = static_cast<float>(std::sin(ph) * env(t));
    }
    return b;
}

// A cannon-like boom: a crack, a falling low thump and a rumbling tail.
// bodyGain < 1 leaves the peak to the first few milliseconds of the crack, so that several
// booms at once (every cell of a run explodes in the same frame) add up without clipping long.
Buffer boom(int rate, double seconds, double pitch, double crack, double tail, uint32_t seed,
            double bodyGain = 1.0) {
    Buffer b = silence(seconds, rate);
    Rng rng(seed);
    OnePole lpCrack, lpRumble, lpRumble2, lpSnap;
    lpSnap.setCutoff(5000, rate);
    Biquad crunchBand;
    crunchBand.set(Biquad::Kind::BandPass, 650, 0.6, rate);
    lpCrack.setCutoff(3500, rate);
    lpRumble.setCutoff(260, rate);
    lpRumble2.setCutoff(420, rate);
    double ph = 0;
    for (size_t i = 0; i < b.size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        const double f = pitch * (0.45 + 1.2 * std::exp(-t / 0.035));
        ph += kTwoPi * f / rate;
        const double thump = std::sin(ph) * adEnv(t, 0.002, 0.09);
        const double c = lpCrack.process(rng.bipolar()) * crack * adEnv(t, 0.0005, 0.012);
        const double r =
            lpRumble2.process(lpRumble.process(rng.bipolar())) * 3.0 * tail * adEnv(t, 0.006, 0.12);
        // The crunch of the blast, in the middle of the spectrum where small speakers carry it.
        const double k = crunchBand.process(rng.bipolar()) * 1.3 * crack * adEnv(t, 0.001, 0.045);
        const double snap =
            bodyGain < 1.0 ? lpSnap.process(rng.bipolar()) * 3.5 * crack * std::exp(-t / 0.0015)
                           : 0.0;
        b[i] = static_cast<float>(softClip(1.4 * (bodyGain * (thump + r + k) + c + snap)));
    }
    return b;
}

void finishOneShot(Buffer& b, int rate, double tail = 0.02) {
    removeDc(b);
    fadeEdges(b, rate, 0.0005, tail);
}

}  // namespace

Buffer fxSwapStart(int rate) {
    // A quick wooden slide: a rising swish and a light tick.
    Buffer b = noiseBand(
        rate, 0.2, 1371, 2.5,
        [](double t) { return std::sin(kPi * std::min(1.0, t / 0.17)) * 0.9; },
        [](double t) { return 900.0 + 3500.0 * (t / 0.2); });
    mixInto(b, woodKnock(rate, 0.12, 820, 0.03, 1372), 0, 0.7);
    finishOneShot(b, rate);
    return b;
}

Buffer fxSwapUndo(int rate) {
    // Two knocks, the second lower: the pieces slide back.
    Buffer b = silence(0.26, rate);
    mixInto(b, woodKnock(rate, 0.14, 700, 0.035, 1351), 0, 1.0);
    mixInto(b, woodKnock(rate, 0.14, 520, 0.04, 1352), secondsToFrames(0.09, rate), 0.9);
    Buffer swish = noiseBand(
        rate, 0.22, 1353, 2.5,
        [](double t) { return std::sin(kPi * std::min(1.0, t / 0.2)) * 0.35; },
        [](double t) { return 3500.0 - 2500.0 * (t / 0.22); });
    mixInto(b, swish, 0, 1.0);
    b.resize(secondsToFrames(0.26, rate));
    finishOneShot(b, rate, 0.04);
    return b;
}

Buffer fxBubble(int rate) {
    // A soft bubble "bloop" with a whisper of water.
    Buffer b = chirp(rate, 0.14, 320, 1100, 0.09, [](double t) { return adEnv(t, 0.004, 0.035); });
    Buffer w = noiseBand(
        rate, 0.14, 1511, 1.5, [](double t) { return 0.3 * adEnv(t, 0.01, 0.035); },
        [](double) { return 1800.0; });
    mixInto(b, w, 0, 1.0);
    finishOneShot(b, rate, 0.05);
    return b;
}

Buffer fxPop(int rate) {
    // A cork-like pop.
    Buffer b = chirp(rate, 0.13, 1000, 380, 0.05, [](double t) { return adEnv(t, 0.001, 0.03); });
    Buffer c = noiseBand(
        rate, 0.13, 1691, 1.0, [](double t) { return 0.8 * std::exp(-t / 0.004); },
        [](double) { return 2500.0; });
    mixInto(b, c, 0, 1.0);
    finishOneShot(b, rate, 0.03);
    return b;
}

Buffer fxPieceLands(int rate) {
    Buffer b = woodKnock(rate, 0.14, 380, 0.045, 1701, 0.8);
    finishOneShot(b, rate, 0.03);
    return b;
}

Buffer fxExplosion(int rate, int variant) {
    static const double pitch[5] = {95, 80, 110, 70, 88};
    static const double crack[5] = {1.2, 0.9, 1.4, 1.0, 1.1};
    static const double tail[5] = {0.8, 1.0, 0.7, 1.1, 0.9};
    // Short enough to free their channels soon: a bonus piece bursts fifteen cells and more at
    // once, and the board has 16 effect channels.
    static const double len[5] = {0.28, 0.30, 0.27, 0.31, 0.29};
    // Every cell of a run bursts in the same frame, each with a variant chosen at random: the
    // variants go off a little apart (0 to 45 ms), so a run sounds as a rolling volley of
    // cannon rather than one doubled bang.
    static const double delay[5] = {0.0, 0.03, 0.012, 0.045, 0.022};
    Buffer b = silence(len[variant], rate);
    mixInto(b,
            boom(rate, len[variant] - delay[variant], pitch[variant], crack[variant], tail[variant],
                 2670 + variant, 0.7),
            secondsToFrames(delay[variant], rate), 1.0);
    // Splinters: a few wooden ticks after the blast.
    Rng rng(2680 + variant);
    for (int i = 0; i < 3; ++i) {
        const double at = delay[variant] + rng.range(0.03, 0.16);
        mixInto(b, woodKnock(rate, 0.08, rng.range(900, 1600), 0.015, rng.next(), 1.0),
                secondsToFrames(at, rate), 0.15);
    }
    b.resize(secondsToFrames(len[variant], rate));
    finishOneShot(b, rate, 0.08);
    return b;
}

Buffer fxCellLandsStereo(int rate) {
    const int n = secondsToFrames(0.09, rate);
    Buffer l = woodKnock(rate, 0.09, 300, 0.028, 1471, 0.9);
    Buffer r = woodKnock(rate, 0.09, 300, 0.028, 1472, 0.9);
    Buffer out(2 * n);
    for (int i = 0; i < n; ++i) {
        out[2 * i] = l[i];
        out[2 * i + 1] = r[i];
    }
    // Edges per channel.
    for (int c = 0; c < 2; ++c) {
        Buffer ch(n);
        for (int i = 0; i < n; ++i) ch[i] = out[2 * i + c];
        finishOneShot(ch, rate, 0.025);
        for (int i = 0; i < n; ++i) out[2 * i + c] = ch[i];
    }
    return out;
}

Buffer fxCoin(int rate, int variant) {
    // A gold coin's clink and its small bounce. The coins play three at once, each a variant
    // chosen at random; every variant strikes a little later than the one before, so
    // three together fall as a short cascade, "ch-ch-ching", instead of one doubled hit.
    static const double f[5] = {2350, 2620, 2980, 2180, 3300};
    static const double delay[5] = {0.0, 0.045, 0.02, 0.07, 0.095};
    const double len = 0.34;
    const int at = secondsToFrames(delay[variant], rate);
    Buffer b = silence(len, rate);
    mixInto(b, metal(rate, len - delay[variant], f[variant], 0.11, 2440 + variant), at, 1.0);
    mixInto(b, metal(rate, 0.25, f[variant] * 1.003, 0.06, 2450 + variant),
            at + secondsToFrames(0.06 + 0.015 * variant, rate), 0.35);
    b.resize(secondsToFrames(len, rate));
    finishOneShot(b, rate, 0.08);
    return b;
}

Buffer fxBonusPlaced(int rate) {
    // A bright two-note chime with a little sparkle.
    Buffer b = silence(0.9, rate);
    mixInto(b, chime(rate, 0.8, 79, 0.35, 2491), 0, 0.8);                             // G5
    mixInto(b, chime(rate, 0.75, 86, 0.35, 2492), secondsToFrames(0.08, rate), 0.8);  // D6
    Rng rng(2493);
    for (int i = 0; i < 8; ++i) {
        mixInto(b, chime(rate, 0.2, 96 + rng.range(0, 8), 0.05, rng.next()),
                secondsToFrames(0.1 + 0.05 * i, rate), 0.2);
    }
    b.resize(secondsToFrames(0.9, rate));
    finishOneShot(b, rate, 0.15);
    return b;
}

Buffer fxBonusRun(int rate) {
    // A big blast with a splash and falling spray: the bonus piece goes off.
    Buffer b = boom(rate, 1.5, 60, 1.5, 1.4, 2521);
    Buffer spray = noiseBand(
        rate, 1.5, 2522, 0.8, [](double t) { return 0.5 * adEnv(t - 0.05, 0.08, 0.35); },
        [](double t) { return 2500.0 - 1200.0 * std::min(1.0, t); });
    mixInto(b, spray, 0, 1.0);
    Rng rng(2523);
    for (int i = 0; i < 14; ++i) {
        mixInto(b,
                chirp(rate, 0.06, rng.range(500, 900), rng.range(1400, 2400), 0.04,
                      [](double t) { return adEnv(t, 0.003, 0.015); }),
                secondsToFrames(rng.range(0.15, 0.9), rate), 0.12);
    }
    b.resize(secondsToFrames(1.5, rate));
    finishOneShot(b, rate, 0.3);
    return b;
}

Buffer fxTimerStage(int rate) {
    // The ship's bell, struck twice.
    Buffer b = silence(1.3, rate);
    auto bell = [&](uint32_t seed) {
        return modal(rate, 1.0, 1180, {0.5, 1.0, 1.19, 1.5, 2.0, 2.74},
                     {0.3, 1.0, 0.35, 0.25, 0.3, 0.15}, {0.6, 0.5, 0.35, 0.3, 0.22, 0.15}, 0.2,
                     4000, 0.003, seed, 0.0005);
    };
    mixInto(b, bell(2721), 0, 1.0);
    mixInto(b, bell(2722), secondsToFrames(0.28, rate), 0.9);
    b.resize(secondsToFrames(1.3, rate));
    finishOneShot(b, rate, 0.25);
    return b;
}

Buffer fxChain(int rate, int chain) {
    // A marimba-and-chime arpeggio over C major that climbs with the chain.
    static const int notes[5][4] = {
        {72, 76, 79, 0}, {76, 79, 84, 0}, {79, 84, 88, 0}, {84, 88, 91, 0}, {84, 88, 91, 96}};
    const int k = std::clamp(chain, 1, 5) - 1;
    const double len = 0.45 + 0.08 * k;
    Buffer b = silence(len, rate);
    for (int i = 0; i < 4 && notes[k][i]; ++i) {
        Buffer n = modal(rate, len, midiToHz(notes[k][i]), {1.0, 3.93, 2.0}, {1.0, 0.2, 0.25},
                         {0.18, 0.05, 0.1}, 0.15, 2000, 0.002, 2810 + 10 * k + i, 0.001);
        mixInto(b, n, secondsToFrames(0.045 * i, rate), 0.8);
    }
    // A splash of water under the first note, bigger for longer chains.
    Buffer w = noiseBand(
        rate, 0.3, 2850 + k, 1.2, [k](double t) { return (0.1 + 0.03 * k) * adEnv(t, 0.01, 0.05); },
        [](double t) { return 1500.0 + 3000.0 * t; });
    mixInto(b, w, 0, 1.0);
    b.resize(secondsToFrames(len, rate));
    finishOneShot(b, rate, 0.1);
    return b;
}

Buffer fxTap(int rate) {
    Buffer b = woodKnock(rate, 0.18, 1250, 0.018, 2911, 0.7);
    finishOneShot(b, rate, 0.05);
    return b;
}

Buffer fxLevelWon(int rate) {
    // The pirate on the winning banner waves his sabre: a whoosh through the air and the ring of
    // the blade. The board plays it on each of the four frames that show the swing,
    // 33 ms apart, so the copies blur into one longer swish and ring.
    const double len = 0.6;
    Buffer b = noiseBand(
        rate, len, 2121, 1.6, [](double t) { return adEnv(t, 0.07, 0.07); },
        [](double t) {
            const double x = std::min(1.0, t / 0.25);
            return 700.0 + 2600.0 * std::sin(kPi * x);
        });
    Buffer ring =
        modal(rate, len, 2900, {1.0, 1.424, 1.817, 2.348, 2.83}, {0.5, 0.35, 0.3, 0.22, 0.15},
              {0.22, 0.18, 0.14, 0.1, 0.08}, 0.2, 6000, 0.02, 2122, 0.004);
    mixInto(b, ring, secondsToFrames(0.06, rate), 0.45);
    b.resize(secondsToFrames(len, rate));
    finishOneShot(b, rate, 0.12);
    return b;
}

Buffer fxTimeUp(int rate, int frames) {
    // A sinking "wah, wah, wah, waaah" on a muted horn, with a low bell at the end.
    Buffer b(frames, 0.0f);
    const double notes[4] = {62, 61, 60, 59};
    const double starts[4] = {0.0, 0.38, 0.76, 1.14};
    const double lens[4] = {0.34, 0.34, 0.34, 1.2};
    for (int n = 0; n < 4; ++n) {
        const double f0 = midiToHz(notes[n]);
        const int at = secondsToFrames(starts[n], rate);
        const int len = secondsToFrames(lens[n], rate);
        for (int i = 0; i < len && at + i < frames; ++i) {
            const double t = static_cast<double>(i) / rate;
            const double bend = n == 3 ? -0.6 * std::min(1.0, t / 1.0) : 0.0;
            const double f = f0 * std::pow(2.0, bend / 12.0) *
                             (1.0 + (n == 3 ? 0.01 * std::sin(kTwoPi * 6 * t) : 0));
            // Wah: the brightness opens and closes within each note.
            const double wah = 1.0 + 5.0 * std::sin(kPi * std::min(1.0, t / lens[n]));
            double s = 0;
            for (int k = 1; k <= 16 && k * f < rate * 0.45; ++k) {
                s += std::exp(-(k - 1) / wah) / k * std::sin(kTwoPi * k * f * t);
            }
            const double env = std::min(1.0, t / 0.03) * std::min(1.0, (lens[n] - t) / 0.1);
            b[at + i] += static_cast<float>(0.6 * s * env);
        }
    }
    Buffer gong = modal(rate, 1.2, 98, {1.0, 2.0, 2.7, 3.9}, {1.0, 0.5, 0.3, 0.2},
                        {0.5, 0.4, 0.3, 0.2}, 0.1, 600, 0.01, 2541);
    mixInto(b, gong, secondsToFrames(1.14, rate), 0.5);
    b.resize(frames);
    finishOneShot(b, rate, 0.25);
    return b;
}

Buffer fxGull(int rate, int variant) {
    // A herring gull's cry: a harsh, high, falling "kyow" (two or three calls).
    static const int calls[3] = {2, 3, 1};
    static const double len[3] = {0.75, 0.95, 0.6};
    Buffer b = silence(len[variant], rate);
    Rng rng(2381 + variant);
    for (int c = 0; c < calls[variant]; ++c) {
        const double callLen = variant == 2 ? 0.5 : 0.26;
        const double start = c * (callLen + 0.04);
        const double fTop = rng.range(1300, 1600);
        Buffer call = silence(callLen, rate);
        double ph = 0;
        OnePole rough;
        rough.setCutoff(300, rate);
        for (size_t i = 0; i < call.size(); ++i) {
            const double t = static_cast<double>(i) / rate;
            const double x = t / callLen;
            // Rise quickly, then fall.
            const double f = fTop * (x < 0.15 ? 0.7 + 2.0 * x : 1.0 - 0.35 * (x - 0.15));
            ph += kTwoPi * f / rate;
            const double grit = 1.0 + 0.5 * rough.process(rng.bipolar() * 4.0);
            // A rasp: the amplitude pulses at half the pitch, which gives the cry its
            // subharmonic roughness.
            const double rasp = 1.0 + 0.35 * std::sin(0.5 * ph);
            double s = 0;
            for (int k = 1; k <= 6; ++k) s += std::sin(k * ph) * (k == 2 ? 0.9 : 0.6 / k);
            const double env = std::sin(kPi * std::pow(x, 0.6));
            call[i] = static_cast<float>(s * env * grit * rasp);
        }
        // A nasal formant.
        Biquad f1;
        f1.set(Biquad::Kind::Peak, 2800, 2.0, rate, 8.0);
        for (auto& v : call) v = static_cast<float>(f1.process(v));
        mixInto(b, call, secondsToFrames(start, rate), 1.0);
        // The hard "k" at the start of each call.
        mixInto(
            b,
            noiseBand(
                rate, 0.03, rng.next(), 1.5, [](double t) { return 0.6 * std::exp(-t / 0.006); },
                [](double) { return 3800.0; }),
            secondsToFrames(start, rate), 1.0);
    }
    b.resize(secondsToFrames(len[variant], rate));
    addRoom(b, rate, 0.15, 0.9, 0.5, 0.0);
    finishOneShot(b, rate, 0.05);
    return b;
}

Buffer fxFire(int rate) {
    // The title catches fire: a whoosh of ignition, a flickering roar and a shower of crackles
    // that thins out as the flames die down.
    const double len = 3.4;
    Rng flick(2414);
    OnePole flickLp;
    flickLp.setCutoff(9.0, rate);
    Buffer flicker(secondsToFrames(len, rate));
    for (auto& v : flicker) v = static_cast<float>(1.0 + 2.5 * flickLp.process(flick.bipolar()));
    Buffer b = noiseBand(
        rate, len, 2411, 0.8,
        [](double t) { return 0.9 * std::min(1.0, t / 0.12) * std::exp(-t / 0.35); },
        [](double t) { return 350.0 + 1400.0 * std::min(1.0, t / 0.3); });
    Buffer roar = noiseBand(
        rate, len, 2412, 0.6,
        [len](double t) { return 0.55 * std::min(1.0, t / 0.3) * std::min(1.0, (len - t) / 2.0); },
        [](double) { return 260.0; });
    for (size_t i = 0; i < roar.size(); ++i) roar[i] *= flicker[i];
    mixInto(b, roar, 0, 1.0);
    Rng rng(2413);
    Biquad bp;
    bp.set(Biquad::Kind::BandPass, 3200, 0.9, rate);
    Buffer crackle(b.size(), 0.0f);
    double t = 0.08;
    while (t < len - 0.2) {
        const double density = 60.0 * std::exp(-t / 1.6) + 8.0;  // crackles a second
        const int at = secondsToFrames(t, rate);
        const double u = rng.uniform();
        const double amp = (0.25 + 1.5 * u * u * u) * std::min(1.0, (len - t) / 1.2);
        const int width = 1 + static_cast<int>(rng.next() % 3);
        const float sign = (rng.next() & 1) ? 1.0f : -1.0f;
        for (int k = 0; k < width && at + k < static_cast<int>(crackle.size()); ++k)
            crackle[at + k] += sign * static_cast<float>(amp);
        t += -std::log(1.0 - rng.uniform() * 0.999) / density;
    }
    for (auto& v : crackle) v = static_cast<float>(bp.process(v));
    mixInto(b, crackle, 0, 0.7);
    b.resize(secondsToFrames(len, rate));
    finishOneShot(b, rate, 0.3);
    return b;
}

Buffer fxCreak(int rate) {
    // An old chest lid creaking open: stick-slip pulses through a wooden body, rising in pitch as
    // the lid swings, over by the time the gold shines (0.4 s later).
    const double len = 0.5;
    Buffer b = silence(len, rate);
    Rng rng(3141);
    double next = 0.0;
    while (next < len - 0.06) {
        const double t = next;
        const double x = t / (len - 0.06);
        const double f = 90.0 + 260.0 * x - 120.0 * x * x + 30.0 * std::sin(t * 41.0);
        const int at = secondsToFrames(t, rate);
        const double amp = std::sin(kPi * std::pow(x, 0.7)) * rng.range(0.6, 1.0);
        if (at < static_cast<int>(b.size()))
            b[at] += static_cast<float>(amp);
        next += 1.0 / f * rng.range(0.85, 1.15);
    }
    // Body resonances.
    Biquad r1, r2, r3;
    r1.set(Biquad::Kind::BandPass, 420, 6.0, rate);
    r2.set(Biquad::Kind::BandPass, 1150, 8.0, rate);
    r3.set(Biquad::Kind::BandPass, 2300, 6.0, rate);
    for (auto& v : b) {
        const double x = v;
        v = static_cast<float>(r1.process(x) + 0.7 * r2.process(x) + 0.4 * r3.process(x));
    }
    // The resonances ring in peaks; a gentle saturation gives the creak its body.
    normalize(b, 1.0);
    for (auto& v : b) v = static_cast<float>(std::tanh(2.5 * v));
    b.resize(secondsToFrames(len, rate));
    finishOneShot(b, rate, 0.06);
    return b;
}

Buffer fxGold(int rate) {
    // Gold shining: a soft C major chord that swells in under a shimmer of small high chimes.
    const double len = 1.3;
    Buffer b = silence(len, rate);
    Rng rng(2431);
    for (int i = 0; i < 22; ++i) {
        static const int scale[6] = {84, 86, 88, 91, 93, 96};
        const double at = 0.05 + 0.045 * i + rng.range(0.0, 0.02);
        const double swell = std::min(1.0, (i + 1) / 5.0) * (1.0 - i / 26.0);
        mixInto(b,
                chime(rate, 0.4, scale[rng.next() % 6] + (i % 3 == 0 ? 12 : 0), 0.12, rng.next()),
                secondsToFrames(at, rate), 0.35 * swell);
    }
    Buffer chord = silence(len, rate);
    for (int n : {72, 76, 79}) mixInto(chord, chime(rate, 1.2, n, 0.5, 2440 + n), 0, 0.25);
    for (size_t i = 0; i < chord.size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        chord[i] *= static_cast<float>(std::min(1.0, t / 0.25));
    }
    mixInto(b, chord, 0, 1.0);
    b.resize(secondsToFrames(len, rate));
    addRoom(b, rate, 0.3, 0.8, 0.6, 0.0);
    finishOneShot(b, rate, 0.3);
    return b;
}

Buffer fxClick(int rate, int variant) {
    static const double f[3] = {1450, 1200, 1700};
    Buffer b = woodKnock(rate, 0.09, f[variant], 0.012, 2741 + variant, 0.9);
    finishOneShot(b, rate, 0.03);
    return b;
}

}  // namespace snd
