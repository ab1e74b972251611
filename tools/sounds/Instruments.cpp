// SPDX-License-Identifier: GPL-3.0-or-later
#include "Instruments.h"

#include <cmath>
#include <functional>

namespace snd {

namespace {

// Builds an instrument's waveform in floating point at the playback rate of the note it is meant
// for, then passes it to finish, which turns it into 8-bit sample data. Sustained tones first plan
// a loop, then sum harmonics and noise that repeat exactly over it; plucked and struck ones sum
// decaying partials; drums and cymbals shape noise and sines directly. Tone, noise and stored loop
// points must all come from the same plan, or the loop clicks. Noise is drawn from one generator
// seeded per call, so the order of draws affects the result.
constexpr int kNoteC2 = 12;
constexpr int kNoteC3 = 24;
constexpr int kNoteB3 = 35;

// Start and length are even because encodeMod stores loop points in two-byte words. The tone must
// be made at freq, not at the pitch asked for, or its phase will not meet at the loop's ends.
struct LoopPlan {
    int start = 0;    // frames, even
    int length = 0;   // frames, even
    double freq = 0;  // exact frequency with a whole number of cycles in the loop
};

// A loop of about `loopSeconds` after `attackSeconds`, holding whole cycles of `freq`. Among the
// even lengths within 15% of the wish, the one whose whole number of cycles comes closest to
// `freq` is taken, so every instrument is in tune to a fraction of a cent.
LoopPlan planLoop(double fs, double freq, double attackSeconds, double loopSeconds) {
    LoopPlan p;
    p.start = 2 * static_cast<int>(std::lround(attackSeconds * fs / 2));
    const int wish = 2 * static_cast<int>(std::lround(loopSeconds * fs / 2));
    double bestError = 1e9;
    // Integer division rounds the lower bound down to an even number. For a wish of 3314 frames
    // (0.40 s at 8287 Hz) the lengths tried are 2816 to 3810.
    for (int length = wish * 85 / 100 / 2 * 2; length <= wish * 115 / 100; length += 2) {
        // At least one cycle is kept, since a very low pitch could otherwise round to zero and
        // make the logarithm below meaningless.
        const double cycles = std::max(1.0, std::round(freq * length / fs));
        const double error = std::fabs(std::log2(cycles * fs / length / freq));
        // The error is in octaves. The small margin keeps the shortest length when several are
        // equally good, so rounding noise does not decide.
        if (error < bestError - 1e-12) {
            bestError = error;
            p.length = length;
            p.freq = cycles * fs / length;
        }
    }
    return p;
}

// Additive synthesis of a sustained, looping tone. amp(k, t) gives harmonic k's amplitude at
// time t (constant from the loop start on); the vibrato completes `vibCycles` cycles per loop
// and reaches its full depth (in semitones) before the loop start.
Buffer sustainedTone(double fs, const LoopPlan& plan, int harmonics,
                     const std::function<double(int, double)>& amp, double vibDepthSemis,
                     int vibCycles, double detuneVoices = 0.0, int secondVoiceExtra = 0) {
    const int n = plan.start + plan.length;
    Buffer b(n, 0.0f);
    // Tying the vibrato rate to the loop length makes it close on itself: two cycles in a loop of
    // about 0.4 s give about 5 Hz.
    const double fv = vibCycles * fs / plan.length;
    const double attackT = plan.start / fs;
    for (int v = 0; v < (detuneVoices > 0 ? 2 : 1); ++v) {
        // The second voice gets a whole number of extra cycles per loop, so it is also seamless.
        // The two voices beat at that difference: one extra cycle in 0.5 s is 2 Hz.
        const double f = v == 0 ? plan.freq : plan.freq + secondVoiceExtra * fs / plan.length;
        const double gainV = v == 0 ? 1.0 : detuneVoices;
        for (int i = 0; i < n; ++i) {
            const double t = i / fs;
            const double ramp = attackT > 0 ? std::min(1.0, t / attackT) : 1.0;
            // Phase deviation amplitude: depth in Hz / fv.
            const double depthHz = f * (std::pow(2.0, vibDepthSemis / 12.0) - 1.0);
            // The derivative of this phase is a frequency swinging by depthHz around f. At 440 Hz,
            // 0.12 semitones is about 3.1 Hz, or 0.6 radians at 5 Hz. Without vibrato fv is zero,
            // so the test also avoids dividing by it.
            const double ph = kTwoPi * f * t +
                              (vibCycles > 0 ? ramp * depthHz / fv * std::sin(kTwoPi * fv * t) : 0);
            double s = 0.0;
            for (int k = 1; k <= harmonics; ++k) {
                // Harmonics close to or above half the sample rate would fold back as false tones.
                // They rise with k, so the first one too high ends the sum.
                if (k * f >= fs * 0.48)
                    break;
                // Time is held at the loop start so the timbre stops changing there; otherwise it
                // would jump at each repeat. The phase offset growing with k squared keeps the
                // harmonics from all peaking together.
                const double a = amp(k, std::min(t, attackT));
                if (a != 0.0)
                    s += a * std::sin(k * ph + 0.3 * k * k);
            }
            b[i] += static_cast<float>(s * gainV);
        }
    }
    return b;
}

// Breath (or bow) noise that loops with the tone: a sum of sinusoids at every multiple of the
// loop's frequency inside the band, with random phases. Noise made so repeats exactly once per
// loop, so the loop stays seamless. Scaled to the given RMS.
Buffer periodicNoise(double fs, const LoopPlan& plan, double loHz, double hiHz, double rms,
                     Rng& rng) {
    const int n = plan.start + plan.length;
    Buffer b(n, 0.0f);
    const double step = fs / plan.length;
    std::vector<double> phase;
    // The upper limit is also held to 0.45 of the rate, about 3729 Hz at C-2, whatever hiHz asks
    // for. A band left empty gives silence, which the RMS test below leaves alone.
    for (int m = std::max(1, static_cast<int>(loHz / step)); m * step <= std::min(hiHz, fs * 0.45);
         ++m) {
        // One random draw per partial, so changing the band or the loop length also changes the
        // noise drawn afterwards from the same generator.
        const double ph = rng.uniform() * kTwoPi;
        // A gentle tilt: less energy higher up.
        const double a = 1.0 / std::sqrt(m * step / loHz);
        for (int i = 0; i < n; ++i)
            b[i] += static_cast<float>(a * std::sin(kTwoPi * m * i / plan.length + ph));
    }
    const double r = rmsOf(b);
    if (r > 0) {
        for (float& v : b) v = static_cast<float>(v * rms / r);
    }
    return b;
}

// Converts a finished waveform to a module sample. Since toModData scales the peak to 0.99 of full
// scale, only the balance inside a buffer matters, not its absolute level; loudness is set by
// volume. A loop length of 0 marks a one-shot sample.
ModSample finish(const std::string& name, const Buffer& b, int loopStart, int loopLength,
                 int volume, double dither = 0.0) {
    ModSample s;
    s.name = name;
    s.data = toModData(b, 0.99, dither);
    s.volume = volume;
    s.loopStart = loopStart;
    s.loopLength = loopLength;
    // A looped sample is made to end exactly at its loop end, cutting any excess or padding with
    // silence.
    if (loopLength > 0)
        s.data.resize(loopStart + loopLength, 0);
    return s;
}

// A decaying (plucked or struck) tone from partials: ratios, amplitudes and time constants.
Buffer struck(double fs, double f, double seconds, const std::vector<double>& ratio,
              const std::vector<double>& gain, const std::vector<double>& tau, double attack) {
    const int n = static_cast<int>(seconds * fs);
    Buffer b(n, 0.0f);
    // gain and tau are indexed alongside ratio, so they need at least as many entries. Ratios need
    // not be in rising order, which is why a partial that is too high is skipped instead of ending
    // the loop.
    for (size_t p = 0; p < ratio.size(); ++p) {
        const double fp = f * ratio[p];
        if (fp >= fs * 0.47)
            continue;
        for (int i = 0; i < n; ++i) {
            const double t = i / fs;
            const double env = (t < attack ? t / attack : 1.0) * std::exp(-t / tau[p]);
            b[i] += static_cast<float>(gain[p] * env * std::sin(kTwoPi * fp * t + p));
        }
    }
    fadeEdges(b, static_cast<int>(fs), 0.0005, 0.05);
    return b;
}

}  // namespace

// The pitched kinds use baseMidi; Kick, Snare, Shaker, Tambourine, WoodBlock, Crash and SeaWash
// have fixed frequencies and ignore it. The same arguments give the same sample, because the
// generator is created afresh from the seed.
ModSample makeInstrument(InstKind kind, int baseMidi, uint32_t seed, int volume) {
    Rng rng(seed);
    const double f = midiToHz(baseMidi);
    switch (kind) {
        case InstKind::Bass: {
            const double fs = modPlaybackRate(kNoteC2);
            std::vector<double> r, g, tau;
            for (int k = 1; k <= 14; ++k) {
                // Partials are stretched slightly sharp, as on a stiff string: the 14th lies at
                // 15.1 times the base instead of 14.
                r.push_back(k * (1.0 + 0.0004 * k * k));
                // The sine models a string plucked at 22% of its length, which weakens harmonics
                // with a node near there: for k = 9 it falls to about 0.06. Higher partials also
                // die sooner, with 0.9 s for the first against 0.13 s for the 14th.
                g.push_back((k == 1 ? 1.0 : 0.8 / std::pow(k, 1.3)) *
                            std::fabs(std::sin(kPi * k * 0.22)) * 1.6);
                tau.push_back(0.9 / (1.0 + 0.45 * (k - 1)));
            }
            Buffer b = struck(fs, f, 1.6, r, g, tau, 0.004);
            return finish("bass", b, 0, 0, volume);
        }
        case InstKind::Guitar: {
            const double fs = modPlaybackRate(kNoteC2);
            std::vector<double> r, g, tau;
            for (int k = 1; k <= 16; ++k) {
                r.push_back(k);
                // The same plucking-point rule as the bass at 18% of the string, so the 11th
                // harmonic nearly vanishes. These partials are exact multiples, without the bass's
                // stretch.
                g.push_back(std::fabs(std::sin(kPi * k * 0.18)) / k);
                tau.push_back(0.7 / (1.0 + 0.35 * std::pow(k - 1, 1.2)));
            }
            Buffer b = struck(fs, f, 1.4, r, g, tau, 0.002);
            // A little pick noise.
            Biquad hp;
            // The filter takes a whole-number rate, so 8287.14 Hz becomes 8287, a negligible
            // shift. The burst fades linearly to nothing over 60 frames, about 7 ms.
            hp.set(Biquad::Kind::BandPass, 2500, 1.0, static_cast<int>(fs));
            for (int i = 0; i < 60 && i < static_cast<int>(b.size()); ++i) {
                b[i] += static_cast<float>(0.15 * hp.process(rng.bipolar()) * (1.0 - i / 60.0));
            }
            return finish("guitar", b, 0, 0, volume);
        }
        case InstKind::Whistle: {
            const double fs = modPlaybackRate(kNoteC2);
            const LoopPlan plan = planLoop(fs, f, 0.18, 0.40);
            Buffer b = sustainedTone(
                fs, plan, 6,
                [](int k, double) {
                    // Indexed from harmonic 1, with entry 0 unused. The harmonic count passed
                    // above must not exceed 6, or this reads past the table.
                    static const double a[] = {0, 1.0, 0.16, 0.07, 0.03, 0.015, 0.01};
                    return a[k];
                },
                0.12, 2);
            // Breathy chiff at the start, and attack shape.
            Biquad bp;
            bp.set(Biquad::Kind::BandPass, f * 2.0, 2.0, static_cast<int>(fs));
            for (int i = 0; i < plan.start + plan.length; ++i) {
                const double t = i / fs;
                const double env = t < 0.03 ? t / 0.03 : 1.0;
                // The chiff does not repeat with the loop, so it has to be nearly gone by the loop
                // start: after 0.18 s its envelope is down to about 1% of its first value.
                const double breath = bp.process(rng.bipolar()) * (0.25 * std::exp(-t / 0.04));
                b[i] = static_cast<float>(b[i] * env + breath);
            }
            // A steady faint breath through the whole note, looping with it.
            const Buffer air = periodicNoise(fs, plan, f * 1.5, 5000.0, 0.03, rng);
            for (size_t i = 0; i < b.size(); ++i) b[i] += air[i];
            return finish("whistle", b, plan.start, plan.length, volume);
        }
        case InstKind::Accordion: {
            const double fs = modPlaybackRate(kNoteC2);
            const LoopPlan plan = planLoop(fs, f, 0.06, 0.50);
            Buffer b = sustainedTone(
                fs, plan, 20,
                [](int k, double t) {
                    // Brightness settles at 0.05 s, before the loop begins at about 0.06 s. Until
                    // then upper harmonics are held back: the 11th is damped to 0.17 at first and
                    // 0.41 once settled. Even harmonics are weaker, for a reedy colour.
                    const double bright = 0.5 + 0.5 * std::min(1.0, t / 0.05);
                    const double odd = (k % 2) ? 1.0 : 0.55;
                    return odd / std::pow(k, 1.05) * std::exp(-(k - 1) * 0.09 / bright);
                },
                0.0, 0, 0.8, 1);
            // The fade reaches full level just as the loop starts, so no part of the ramp is
            // repeated.
            for (int i = 0; i < plan.start; ++i)
                b[i] *= static_cast<float>(static_cast<double>(i) / plan.start);
            return finish("accordion", b, plan.start, plan.length, volume);
        }
        case InstKind::Fiddle: {
            const double fs = modPlaybackRate(kNoteC2);
            const LoopPlan plan = planLoop(fs, f, 0.12, 0.36);
            Buffer b = sustainedTone(
                fs, plan, 24,
                [f](int k, double t) {
                    const double fk = k * f;
                    // Two fixed resonances, near 550 and 2800 Hz, lift whichever harmonics fall on
                    // them: one at 550 Hz is raised about 2.5 times. They are baked in at the
                    // recorded pitch, so they move along when other notes are played.
                    const double body = 1.0 + 1.5 * std::exp(-std::pow((fk - 550.0) / 250.0, 2)) +
                                        1.0 * std::exp(-std::pow((fk - 2800.0) / 900.0, 2));
                    const double soft = 0.6 + 0.4 * std::min(1.0, t / 0.1);
                    return body / k * std::exp(-(k - 1) * 0.05 / soft);
                },
                0.18, 2);
            for (int i = 0; i < plan.start; ++i)
                b[i] *= static_cast<float>(std::sqrt(static_cast<double>(i) / plan.start));
            // The rosin's rasp under the bow, looping with the note.
            const Buffer bow = periodicNoise(fs, plan, 1500.0, 4000.0, 0.02, rng);
            for (size_t i = 0; i < b.size(); ++i) b[i] += bow[i];
            return finish("fiddle", b, plan.start, plan.length, volume);
        }
        case InstKind::Brass: {
            const double fs = modPlaybackRate(kNoteC2);
            const LoopPlan plan = planLoop(fs, f, 0.10, 0.40);
            Buffer b = sustainedTone(
                fs, plan, 24,
                [](int k, double t) {
                    // The tone opens up during the attack: the sixth harmonic's damping factor
                    // goes from 0.007 to 0.37 within 0.08 s.
                    const double bright = 1.0 + 4.0 * std::min(1.0, t / 0.08);
                    return 1.0 / k * std::exp(-(k - 1) / bright);
                },
                0.06, 2);
            for (int i = 0; i < plan.start; ++i) {
                const double x = static_cast<double>(i) / plan.start;
                // The level is up after a third of the attack, swells to 1.25 halfway and returns
                // to 1 at the loop start, so it joins the steady part without a step.
                b[i] *=
                    static_cast<float>(std::min(1.0, x * 3.0) * (1.0 + 0.25 * std::sin(kPi * x)));
            }
            return finish("horn", b, plan.start, plan.length, volume);
        }
        case InstKind::Pad: {
            const double fs = modPlaybackRate(kNoteC2);
            // The long loop leaves room for two slow beats between the voices, at about 2 Hz.
            const LoopPlan plan = planLoop(fs, f, 0.30, 1.0);
            Buffer b = sustainedTone(
                fs, plan, 18, [](int k, double) { return 1.0 / k * std::exp(-(k - 1) * 0.25); },
                0.0, 0, 0.9, 2);
            for (int i = 0; i < plan.start; ++i)
                b[i] *= static_cast<float>(static_cast<double>(i) / plan.start);
            return finish("pad", b, plan.start, plan.length, volume);
        }
        case InstKind::Bell: {
            const double fs = modPlaybackRate(kNoteC2);
            // The ratios are not whole numbers, which gives the metallic sound. struck drops
            // partials above about 3895 Hz at this rate: on a 1000 Hz base the 4.07 and 5.4
            // partials are lost.
            Buffer b = struck(fs, f, 1.8, {1.0, 2.0, 2.76, 4.07, 5.4}, {1.0, 0.35, 0.5, 0.2, 0.15},
                              {0.9, 0.6, 0.4, 0.25, 0.15}, 0.001);
            return finish("bell", b, 0, 0, volume);
        }
        case InstKind::Marimba: {
            const double fs = modPlaybackRate(kNoteC2);
            // The upper partials die within a few hundredths of a second, leaving a knock followed
            // by a nearly pure tone.
            Buffer b =
                struck(fs, f, 0.7, {1.0, 3.93, 9.2}, {1.0, 0.25, 0.06}, {0.28, 0.06, 0.02}, 0.001);
            return finish("marimba", b, 0, 0, volume);
        }
        case InstKind::Kick: {
            const double fs = modPlaybackRate(kNoteC2);
            const int n = static_cast<int>(0.35 * fs);
            Buffer b(n);
            double ph = 0;
            for (int i = 0; i < n; ++i) {
                const double t = i / fs;
                const double fr = 48.0 + 90.0 * std::exp(-t / 0.03);
                // The phase is accumulated so that the pitch follows fr smoothly as it drops from
                // 138 to 48 Hz.
                ph += kTwoPi * fr / fs;
                b[i] = static_cast<float>(std::sin(ph) * std::exp(-t / 0.12) +
                                          0.3 * rng.bipolar() * std::exp(-t / 0.004));
            }
            fadeEdges(b, static_cast<int>(fs), 0.0002, 0.03);
            return finish("drum", b, 0, 0, volume);
        }
        case InstKind::Timpani: {
            const double fs = modPlaybackRate(kNoteC2);
            const int n = static_cast<int>(1.2 * fs);
            Buffer b(n);
            OnePole lp;
            lp.setCutoff(400, static_cast<int>(fs));
            for (int i = 0; i < n; ++i) {
                const double t = i / fs;
                const double fr = f * (1.0 + 0.08 * std::exp(-t / 0.05));
                // The pitch starts 8% high and settles to f. The partial a fifth above is under
                // both decays, so its time constant is about 0.14 s against 0.45 s for the
                // fundamental.
                b[i] = static_cast<float>(
                    (std::sin(kTwoPi * fr * t) +
                     0.4 * std::sin(kTwoPi * 1.5 * fr * t) * std::exp(-t / 0.2)) *
                        std::exp(-t / 0.45) +
                    0.4 * lp.process(rng.bipolar()) * std::exp(-t / 0.05));
            }
            fadeEdges(b, static_cast<int>(fs), 0.0005, 0.1);
            return finish("timpani", b, 0, 0, volume);
        }
        case InstKind::Snare: {
            // The C-3 rate, about 16.6 kHz, leaves more room for the rattle above the drum's body
            // than C-2 would.
            const double fs = modPlaybackRate(kNoteC3);
            const int n = static_cast<int>(0.25 * fs);
            Buffer b(n);
            Biquad bp;
            bp.set(Biquad::Kind::BandPass, 1800, 0.7, static_cast<int>(fs));
            for (int i = 0; i < n; ++i) {
                const double t = i / fs;
                const double body =
                    std::sin(kTwoPi * (170.0 + 40 * std::exp(-t / 0.01)) * t) * std::exp(-t / 0.05);
                const double noise = bp.process(rng.bipolar()) * std::exp(-t / 0.06);
                b[i] = static_cast<float>(0.8 * body + 1.2 * noise);
            }
            fadeEdges(b, static_cast<int>(fs), 0.0002, 0.03);
            return finish("snare", b, 0, 0, volume);
        }
        case InstKind::Shaker: {
            // Noise above 5 kHz needs the B-3 rate of about 31.4 kHz; at the C-2 rate nothing
            // above 4.1 kHz could be stored.
            const double fs = modPlaybackRate(kNoteB3);
            const int n = static_cast<int>(0.09 * fs);
            Buffer b(n);
            Biquad hp;
            hp.set(Biquad::Kind::HighPass, 5000, 0.7, static_cast<int>(fs));
            for (int i = 0; i < n; ++i) {
                const double t = i / fs;
                b[i] = static_cast<float>(hp.process(rng.bipolar()) * adEnv(t, 0.008, 0.02));
            }
            fadeEdges(b, static_cast<int>(fs), 0.0002, 0.02);
            return finish("shaker", b, 0, 0, volume);
        }
        case InstKind::Tambourine: {
            const double fs = modPlaybackRate(kNoteB3);
            const int n = static_cast<int>(0.3 * fs);
            Buffer b(n);
            Biquad hp;
            hp.set(Biquad::Kind::HighPass, 6000, 0.7, static_cast<int>(fs));
            // Fixed, unevenly spaced jingle frequencies, all below half of the 31.4 kHz rate.
            // Using p as the phase keeps them from starting in step.
            const double part[] = {5120, 6890, 8230, 9910, 11400};
            for (int i = 0; i < n; ++i) {
                const double t = i / fs;
                double s = 0.4 * hp.process(rng.bipolar());
                for (int p = 0; p < 5; ++p) s += 0.15 * std::sin(kTwoPi * part[p] * t + p);
                b[i] = static_cast<float>(s * adEnv(t, 0.002, 0.07));
            }
            fadeEdges(b, static_cast<int>(fs), 0.0002, 0.05);
            return finish("tambourine", b, 0, 0, volume);
        }
        case InstKind::WoodBlock: {
            const double fs = modPlaybackRate(kNoteC3);
            // Even the highest partial, 3690 Hz, is well under struck's limit at the C-3 rate, so
            // all three sound.
            Buffer b = struck(fs, 900.0, 0.15, {1.0, 2.3, 4.1}, {1.0, 0.4, 0.15},
                              {0.03, 0.015, 0.008}, 0.0005);
            return finish("woodblock", b, 0, 0, volume);
        }
        case InstKind::Crash: {
            const double fs = modPlaybackRate(kNoteB3);
            const int n = static_cast<int>(1.2 * fs);
            Buffer b(n);
            Biquad hp;
            hp.set(Biquad::Kind::HighPass, 3500, 0.6, static_cast<int>(fs));
            for (int i = 0; i < n; ++i) {
                const double t = i / fs;
                b[i] = static_cast<float>(hp.process(rng.bipolar()) * adEnv(t, 0.003, 0.35));
            }
            fadeEdges(b, static_cast<int>(fs), 0.0002, 0.2);
            return finish("crash", b, 0, 0, volume);
        }
        case InstKind::SeaWash: {
            const double fs = modPlaybackRate(kNoteC2);
            const int loop = 2 * static_cast<int>(std::lround(3.2 * fs / 2));
            const int fade = static_cast<int>(0.4 * fs);
            // The extra tail beyond the loop is what gets blended into its beginning.
            Buffer raw(loop + fade);
            OnePole lp1, lp2;
            lp1.setCutoff(900, static_cast<int>(fs));
            lp2.setCutoff(1800, static_cast<int>(fs));
            for (size_t i = 0; i < raw.size(); ++i)
                raw[i] = static_cast<float>(lp2.process(lp1.process(rng.bipolar())));
            Buffer b(loop);
            for (int i = 0; i < loop; ++i) {
                double v = raw[i];
                if (i < fade) {
                    const double x = static_cast<double>(i) / fade;
                    // The first output frame is raw[loop], which directly follows the last one,
                    // raw[loop - 1], so the repeat is seamless. Square-root weights keep the
                    // loudness even, because the two stretches of noise are unrelated.
                    v = raw[i] * std::sqrt(x) + raw[loop + i] * std::sqrt(1.0 - x);
                }
                // One swell per loop, from 0.25 at both ends to 1 in the middle, so the level also
                // matches where it repeats.
                const double swell = 0.25 + 0.75 * std::pow(std::sin(kPi * i / loop), 2);
                b[i] = static_cast<float>(v * swell);
            }
            return finish("surf", b, 0, loop, volume);
        }
    }
    // Reached only for a value outside the listed kinds; the result is an empty sample.
    return {};
}

}  // namespace snd
