// SPDX-License-Identifier: GPL-3.0-or-later
// zindara-sounds: synthesizes every sound effect and composes every music module of the game,
// writing resources/wave/ID.wav and resources/ptmod/ID.mod. Deterministic: the same build writes
// the same bytes on every run.
//
//   zindara-sounds [OUTPUT_DIR]    (default: the source tree's resources/ folder)

#include <sndfile.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "Effects.h"
#include "Module.h"
#include "Songs.h"
#include "Wave.h"

#ifndef ZINDARA_SOURCE_DIR
#define ZINDARA_SOURCE_DIR "."
#endif

using namespace snd;
namespace fs = std::filesystem;

namespace {

bool writeBytes(const fs::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

// Reads a written WAVE back (as the game's decoder would see it) and returns its peak in 16-bit
// steps and the number of samples at the rails.
int decodedPeak(const fs::path& path, int* railHits) {
    SF_INFO info{};
    SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
    if (!f)
        return 0;
    std::vector<short> data(static_cast<size_t>(info.frames) * info.channels);
    sf_readf_short(f, data.data(), info.frames);
    sf_close(f);
    int peak = 0;
    *railHits = 0;
    for (short v : data) {
        peak = std::max(peak, std::abs(static_cast<int>(v)));
        if (v >= 32767 || v <= -32767)
            ++*railHits;
    }
    return peak;
}

// Writes a WAVE whose decoded samples peak at `peak` of full scale. The ADPCM coder can
// overshoot or smooth peaks, so the level is set on what decodes: the gain is corrected until
// the decoded peak is within 2% of the target and no sample reaches the rails.
bool writeLevelled(const fs::path& path, Buffer samples, int channels, int rate, WaveFormat format,
                   double peak) {
    normalize(samples, peak);
    double gain = 1.0;
    Buffer scaled;
    for (int attempt = 0; attempt < 24; ++attempt) {
        scaled = samples;
        for (float& v : scaled) v = static_cast<float>(std::clamp(v * gain, -1.0, 1.0));
        if (!writeWave(path.string(), scaled, channels, rate, format))
            return false;
        int rails = 0;
        const double p = decodedPeak(path, &rails) / 32767.0;
        if (rails > 0 || p > 0.985) {
            gain *= 0.97;
            continue;
        }
        if (std::fabs(p - peak) <= 0.02 * peak || p <= 0.0)
            return true;
        gain *= peak / p;
    }
    // Fall back to a level that certainly stays clear of the rails.
    for (int attempt = 0; attempt < 40; ++attempt) {
        int rails = 0;
        if (decodedPeak(path, &rails) < 32300 && rails == 0)
            return true;
        gain *= 0.95;
        scaled = samples;
        for (float& v : scaled) v = static_cast<float>(v * gain);
        if (!writeWave(path.string(), scaled, channels, rate, format))
            return false;
    }
    return true;
}

// Pads a one-shot with silence to a whole number of ADPCM blocks, so that the decoded length and
// the written length agree.
void padToBlocks(Buffer& b, int rate, int channels) {
    const size_t block = static_cast<size_t>(adpcmFramesPerBlock(rate, channels)) * channels;
    const size_t n = (b.size() + block - 1) / block * block;
    b.resize(n, 0.0f);
}

// Resamples one period of a periodic signal (interleaved) to exactly `frames` frames, with
// cubic interpolation that wraps around, so the result loops as seamlessly as the input.
Buffer resamplePeriodic(const Buffer& in, int channels, int frames) {
    const int n = static_cast<int>(in.size() / channels);
    Buffer out(static_cast<size_t>(frames) * channels);
    for (int i = 0; i < frames; ++i) {
        const double pos = static_cast<double>(i) * n / frames;
        const int i1 = static_cast<int>(pos);
        const double x = pos - i1;
        for (int c = 0; c < channels; ++c) {
            auto at = [&](int k) { return in[((k % n + n) % n) * channels + c]; };
            const double p0 = at(i1 - 1), p1 = at(i1), p2 = at(i1 + 1), p3 = at(i1 + 2);
            const double v =
                p1 +
                0.5 * x *
                    (p2 - p0 + x * (2 * p0 - 5 * p1 + 4 * p2 - p3 + x * (3 * (p1 - p2) + p3 - p0)));
            out[static_cast<size_t>(i) * channels + c] = static_cast<float>(v);
        }
    }
    return out;
}

// Songs are rendered at this rate and then filtered and resampled to the WAVE's rate, so that
// the bright drum samples do not fold back into the audible band.
constexpr int kRenderRate = 44100;
constexpr double kMusicRoom = 0.22;  // wet level of the room on the sampled music

// A 4th-order low-pass (two Butterworth biquads) over each channel. Periodic: the filter runs
// twice around the loop and keeps the second turn, so the result loops as the input does.
void lowpass(Buffer& b, int channels, int rate, double cutoff, bool periodic) {
    const size_t frames = b.size() / channels;
    for (int c = 0; c < channels; ++c) {
        Biquad f1, f2;
        f1.set(Biquad::Kind::LowPass, cutoff, 0.5412, rate);
        f2.set(Biquad::Kind::LowPass, cutoff, 1.3066, rate);
        if (periodic) {
            for (size_t i = 0; i < frames; ++i) f2.process(f1.process(b[i * channels + c]));
        }
        for (size_t i = 0; i < frames; ++i) {
            float& v = b[i * channels + c];
            v = static_cast<float>(f2.process(f1.process(v)));
        }
    }
}

// A touch of room on the sampled music (the modules are dry): a small Schroeder room per
// channel, of slightly different sizes left and right. Periodic: the room runs twice around the
// loop and keeps the second turn, so the tail of the end rings on at the start.
void addMusicRoom(Buffer& b, int channels, int rate, double wet, bool periodic) {
    const size_t frames = b.size() / channels;
    for (int c = 0; c < channels; ++c) {
        SmallRoom room(rate, c == 0 ? 0.55 : 0.62, 0.4);
        if (periodic) {
            for (size_t i = 0; i < frames; ++i) room.process(b[i * channels + c], 0.72);
        }
        for (size_t i = 0; i < frames; ++i) {
            float& v = b[i * channels + c];
            v = static_cast<float>(v + wet * room.process(v, 0.72));
        }
    }
}

// One whole period of a song as it loops (from the second pass, so the ringing of the end is
// heard at the start), at `rate`, resampled to exactly `frames` frames (0: the natural length).
bool renderLoop(ModSong song, int rate, bool stereo, int frames, Buffer& out) {
    levelSong(song, 0.8);
    Rendered r;
    RenderOptions o;
    o.rate = kRenderRate;
    o.stereo = stereo;
    if (!renderMod(encodeMod(song), o, 3, r) || r.loopStart < 0 || r.loopEnd <= r.loopStart)
        return false;
    Buffer period(r.samples.begin() + static_cast<long>(r.loopStart) * r.channels,
                  r.samples.begin() + static_cast<long>(r.loopEnd) * r.channels);
    lowpass(period, r.channels, kRenderRate, 0.42 * rate, true);
    addMusicRoom(period, r.channels, kRenderRate, kMusicRoom, true);
    if (frames <= 0)
        frames = static_cast<int>(
            std::lround(static_cast<double>(r.loopEnd - r.loopStart) * rate / kRenderRate));
    out = resamplePeriodic(period, r.channels, frames);
    return true;
}

// The first pass of a song, played once (its last pattern lets the final notes ring), less the
// silence at its end, with a short fade at the very end.
bool renderOnce(ModSong song, int rate, bool stereo, int blockFrames, Buffer& out) {
    levelSong(song, 0.8);
    Rendered r;
    RenderOptions o;
    o.rate = kRenderRate;
    o.stereo = stereo;
    if (!renderMod(encodeMod(song), o, 1, r) || r.loopStart <= 0)
        return false;
    int n = r.loopStart;
    while (n > 0) {
        float m = 0;
        for (int c = 0; c < r.channels; ++c)
            m = std::max(m, std::fabs(r.samples[static_cast<size_t>(n - 1) * r.channels + c]));
        if (m > 0.002f)
            break;
        --n;
    }
    n = std::min(r.loopStart, n + kRenderRate / 20);
    Buffer once(r.samples.begin(), r.samples.begin() + static_cast<long>(n) * r.channels);
    once.resize(once.size() + static_cast<size_t>(r.channels) * kRenderRate * 2 / 5,
                0.0f);  // the room's tail
    lowpass(once, r.channels, kRenderRate, 0.42 * rate, false);
    addMusicRoom(once, r.channels, kRenderRate, kMusicRoom, false);
    const int frames = static_cast<int>(
        std::lround(static_cast<double>(once.size() / r.channels) * rate / kRenderRate));
    out = resamplePeriodic(once, r.channels, frames);
    // End where the room's tail falls below -60 dB of the peak (later it would decode as digital
    // silence, and the front end would wait through it), on a whole ADPCM block, with a fade.
    const float floor = peakOf(out) * 0.001f;
    int end = frames;
    while (end > 0) {
        float m = 0;
        for (int c = 0; c < r.channels; ++c)
            m = std::max(m, std::fabs(out[static_cast<size_t>(end - 1) * r.channels + c]));
        if (m > floor)
            break;
        --end;
    }
    end = std::max(blockFrames, std::min(frames, end + rate / 50) / blockFrames * blockFrames);
    out.resize(static_cast<size_t>(end) * r.channels);
    const int fade = std::min(end, rate / 10);
    for (int i = 0; i < fade; ++i) {
        const float g = static_cast<float>(i) / fade;
        for (int c = 0; c < r.channels; ++c)
            out[static_cast<size_t>(end - 1 - i) * r.channels + c] *= g * g;
    }
    return true;
}

constexpr double kEffectPeakPcm = 0.94;    // about -0.5 dBFS
constexpr double kEffectPeakAdpcm = 0.92;  // about -0.7 dBFS after decoding
constexpr double kStackedPeak = 0.50;      // -6 dBFS: effects that sound several at once
constexpr double kExplosionPeak = 0.50;    // -6 dBFS, and their crack holds the peak
constexpr double kLandingPeak = 0.25;      // -12 dBFS: a whole column lands at once
constexpr double kMusicPeak = 0.34;        // sampled music sits under the effects, about where
                                           // the board's modules sit at music volume 25 of 64
constexpr double kAmbientPeak = 0.52;      // the front end's gulls, fire, creak and gold play over
                                           // its music: a little lower, so the sum rarely clips
constexpr double kModulePeak = 0.75;       // modules at full volume (the game plays them at 25/64)

}  // namespace

int main(int argc, char** argv) {
    const fs::path root = argc > 1 ? fs::path(argv[1]) : fs::path(ZINDARA_SOURCE_DIR) / "resources";
    const fs::path waveDir = root / "wave";
    const fs::path modDir = root / "ptmod";
    fs::create_directories(waveDir);
    fs::create_directories(modDir);
    bool ok = true;
    auto wav = [&](int id) { return waveDir / (std::to_string(id) + ".wav"); };

    // Music modules.
    const std::pair<int, std::function<ModSong()>> modules[] = {{296, songDrunkenSailor},
                                                                {297, songHornpipe},
                                                                {298, songWasherwoman},
                                                                {299, songHarbourNight}};
    for (const auto& [id, make] : modules) {
        ModSong song = make();
        levelSong(song, kModulePeak);
        ok &= writeBytes(modDir / (std::to_string(id) + ".mod"), encodeMod(song));
    }

    // Board effects, PCM 16-bit mono 22050 Hz.
    const int r22 = 22050;
    auto pcm = [&](int id, Buffer b) {
        ok &= writeLevelled(wav(id), std::move(b), 1, r22, WaveFormat::Pcm16, kEffectPeakPcm);
    };
    auto adpcm = [&](int id, Buffer b) {
        padToBlocks(b, r22, 1);
        ok &= writeLevelled(wav(id), std::move(b), 1, r22, WaveFormat::MsAdpcm, kEffectPeakAdpcm);
    };
    // Effects that the board plays several at once by design get headroom for the sum: 147 once
    // per landing cell (a whole column of cells lands in the same frame), 135 once per cell of a
    // failed exchange (two at once), 267..271 once per exploding cell (three to five at once).
    auto stacked = [&](int id, Buffer b, int channels, int rate, double peak) {
        ok &= writeLevelled(wav(id), std::move(b), channels, rate, WaveFormat::Pcm16, peak);
    };
    stacked(135, fxSwapUndo(r22), 1, r22, kStackedPeak);
    pcm(137, fxSwapStart(r22));
    // 151 sounds once a frame while a shuffle hides the 64 cells, and for every front-end button.
    stacked(151, fxBubble(r22), 1, r22, kStackedPeak);
    // 169 and 170 also sound up to four at once as the end panel's pieces pop and land.
    stacked(169, fxPop(r22), 1, r22, kStackedPeak);
    stacked(170, fxPieceLands(r22), 1, r22, kStackedPeak);
    for (int v = 0; v < 5; ++v) stacked(267 + v, fxExplosion(r22, v), 1, r22, kExplosionPeak);
    stacked(147, fxCellLandsStereo(44100), 2, 44100, kLandingPeak);
    // The coins sound three at once (playCoinSound): stacked, like the effects above.
    auto adpcmStacked = [&](int id, Buffer b) {
        padToBlocks(b, r22, 1);
        ok &= writeLevelled(wav(id), std::move(b), 1, r22, WaveFormat::MsAdpcm, kStackedPeak);
    };
    for (int v = 0; v < 5; ++v) adpcmStacked(244 + v, fxCoin(r22, v));
    adpcm(249, fxBonusPlaced(r22));
    adpcm(252, fxBonusRun(r22));
    adpcm(272, fxTimerStage(r22));
    adpcm(281, fxChain(r22, 1));
    adpcm(283, fxChain(r22, 2));
    adpcm(284, fxChain(r22, 3));
    adpcm(285, fxChain(r22, 4));
    adpcm(282, fxChain(r22, 5));
    adpcm(291, fxTap(r22));
    // 212 sounds on each of the four frames of the pirate's swing: stacked.
    stacked(212, fxLevelWon(r22), 1, r22, kStackedPeak);
    // 254 lasts exactly 2.42 s.
    ok &= writeLevelled(wav(254), fxTimeUp(r22, secondsToFrames(2.42, r22)), 1, r22,
                        WaveFormat::MsAdpcm, kEffectPeakAdpcm);

    // End loops: Microsoft ADPCM mono 11025 Hz, a whole number of blocks long (15.0 s, 10.8 s).
    {
        const int rate = 11025;
        const int block = adpcmFramesPerBlock(rate, 1);
        Buffer loop;
        const int frames289 = static_cast<int>(std::lround(15.0 * rate / block)) * block;
        ok &= renderLoop(songVictoryLoop(), rate, false, frames289, loop) &&
              writeLevelled(wav(289), loop, 1, rate, WaveFormat::MsAdpcm, kMusicPeak);
        const int frames290 = static_cast<int>(std::lround(10.8 * rate / block)) * block;
        ok &= renderLoop(songLostLoop(), rate, false, frames290, loop) &&
              writeLevelled(wav(290), loop, 1, rate, WaveFormat::MsAdpcm, kMusicPeak);
    }

    // Front end: the sampled music (Microsoft ADPCM stereo 22050 Hz) and the effects
    // (PCM 16-bit mono 22050 Hz).
    {
        Buffer music;
        const int stereoBlock = adpcmFramesPerBlock(r22, 2);
        ok &= renderOnce(songOpeningSwell(), r22, true, stereoBlock, music);
        ok &= writeLevelled(wav(288), music, 2, r22, WaveFormat::MsAdpcm, kMusicPeak);
        ok &= renderOnce(songOpeningFanfare(), r22, true, stereoBlock, music);
        ok &= writeLevelled(wav(287), music, 2, r22, WaveFormat::MsAdpcm, kMusicPeak);
        const int block = stereoBlock;
        Buffer period;
        ok &= renderLoop(songMenu(), r22, true, 0, period);
        const int frames =
            static_cast<int>(std::lround(static_cast<double>(period.size() / 2) / block)) * block;
        // (one period at its natural length, then again at a whole number of ADPCM blocks)
        ok &= renderLoop(songMenu(), r22, true, frames, music) &&
              writeLevelled(wav(286), music, 2, r22, WaveFormat::MsAdpcm, kMusicPeak);
    }
    auto ambient = [&](int id, Buffer b) {
        ok &= writeLevelled(wav(id), std::move(b), 1, r22, WaveFormat::Pcm16, kAmbientPeak);
    };
    for (int v = 0; v < 3; ++v) ambient(238 + v, fxGull(r22, v));
    ambient(241, fxFire(r22));
    ambient(314, fxCreak(r22));
    ambient(243, fxGold(r22));
    for (int v = 0; v < 3; ++v) pcm(274 + v, fxClick(r22, v));

    if (!ok) {
        std::fprintf(stderr, "zindara-sounds: some resources could not be made\n");
        return 1;
    }
    return 0;
}
