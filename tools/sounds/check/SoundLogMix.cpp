// SPDX-License-Identifier: GPL-3.0-or-later
// zindara-soundlog-mix: renders a sound log of the replay tool (zindara-replay --sound-log) with
// the committed WAVE and PTMOD resources, the way the game's mixer mixes them (22050 Hz stereo,
// effects and music master volumes, a clamped sum), and reports how the board sounds: levels
// of the music and of the effects, and how much of the sum clips.
//
//   zindara-soundlog-mix SOUND_LOG OUT.wav [RESOURCES_DIR]
//
// SOUNDLOG_MUTE=147,267 leaves those WAVE ids out (to see what a mix owes to whom);
// SOUNDLOG_DEBUG=1 also prints the music level every 20 seconds.

#include <SDL.h>
#include <sndfile.h>
#include <xmp.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#ifndef ZINDARA_SOURCE_DIR
#define ZINDARA_SOURCE_DIR "."
#endif

namespace {

constexpr int kRate = 22050;
// The division is exact, so no rounding drift builds up between log frames and samples. In stereo,
// one frame takes 1470 values in each bus.
constexpr int kFrameSamples = kRate / 30;  // 735 per 30-fps frame

// PCM already converted to interleaved 16-bit stereo at kRate, so mixing needs no further
// resampling.
struct Sample {
    std::vector<int16_t> pcm;  // stereo
    bool loop = false;
};

// One sounding channel, keyed by mixer and channel. With module set, ctx produces the audio and
// sample stays null; otherwise sample and pos are used and ctx stays null.
struct Voice {
    int mixer = 0, channel = 0;
    bool module = false, paused = false, loop = false;
    // Points into the cache map in main, whose nodes don't move when more sounds are inserted.
    const Sample* sample = nullptr;
    // Counts 16-bit values rather than stereo frames, so it advances by 2.
    size_t pos = 0;
    // Copying a Voice copies just this handle, and erasing one frees nothing; dropVoice releases
    // it.
    xmp_context ctx = nullptr;
};

std::string root;

// Returns the cached sound or loads and converts it. A file that can't be loaded gives null and
// leaves no cache entry, so the next play tries again.
Sample* loadSound(std::map<int, Sample>& cache, int id) {
    auto it = cache.find(id);
    if (it != cache.end())
        return &it->second;
    SDL_AudioSpec spec;
    Uint8* buf = nullptr;
    Uint32 len = 0;
    const std::string path = root + "/wave/" + std::to_string(id) + ".wav";
    if (!SDL_LoadWAV(path.c_str(), &spec, &buf, &len))
        return nullptr;
    SDL_AudioCVT cvt;
    SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, AUDIO_S16SYS, 2, kRate);
    // SDL converts in place, so the buffer must hold the largest intermediate size. Mono 16-bit at
    // 11025 Hz, for example, ends up about four times as long.
    std::vector<Uint8> data(static_cast<size_t>(len) * std::max(1, cvt.len_mult));
    std::memcpy(data.data(), buf, len);
    SDL_FreeWAV(buf);
    cvt.buf = data.data();
    cvt.len = static_cast<int>(len);
    // Preset because SDL_ConvertAudio is skipped when the file already has the target format; the
    // length in bytes is then unchanged.
    cvt.len_cvt = static_cast<int>(len);
    if (cvt.needed)
        SDL_ConvertAudio(&cvt);
    Sample& s = cache[id];
    s.pcm.assign(reinterpret_cast<int16_t*>(data.data()),
                 reinterpret_cast<int16_t*>(data.data()) + cvt.len_cvt / 2);
    return &s;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: zindara-soundlog-mix SOUND_LOG OUT.wav [RESOURCES_DIR]\n");
        return 2;
    }
    root = argc > 3 ? argv[3] : std::string(ZINDARA_SOURCE_DIR) + "/resources";
    // No audio device is opened; loading and converting WAVE data doesn't need one.
    SDL_Init(0);
    std::ifstream log(argv[1]);
    std::string line;
    std::map<int, Sample> sounds;
    std::map<int, bool> loopFlag;
    std::map<int, int> effectsVolume, musicVolume;
    std::vector<Voice> voices;
    std::vector<int32_t> mixMusic, mixEffects;  // per-bus sums, before the clamp
    long frameDone = 0;

    // Appends whole frames to both buses with the voices as they stand. With frameDone at 10, a
    // request for 12 renders frames 10 and 11; a request for 10 renders nothing, so events of one
    // frame share the same start.
    auto renderUntil = [&](long frame) {
        while (frameDone < frame) {
            const size_t at = mixMusic.size();
            mixMusic.resize(at + 2 * kFrameSamples, 0);
            mixEffects.resize(at + 2 * kFrameSamples, 0);
            for (Voice& v : voices) {
                if (v.paused)
                    continue;
                if (v.module) {
                    std::vector<int16_t> buf(2 * kFrameSamples);
                    // The size is in bytes, hence the doubling. The final 0 turns off loop
                    // counting, so the module repeats until its voice is dropped.
                    if (xmp_play_buffer(v.ctx, buf.data(), static_cast<int>(buf.size() * 2), 0) !=
                        0) {
                        static int failures = 0;
                        if (++failures < 3)
                            std::fprintf(stderr, "module render failed\n");
                        continue;
                    }
                    // A mixer with no volume line yet reads as 0 from the map and is silent. At
                    // volume 25, a value of 6400 adds 2500.
                    const int vol = musicVolume[v.mixer];
                    for (size_t i = 0; i < buf.size(); ++i) mixMusic[at + i] += buf[i] * vol / 64;
                } else {
                    const int vol = effectsVolume[v.mixer];
                    for (size_t i = 0; i < 2 * static_cast<size_t>(kFrameSamples); i += 2) {
                        // A one-shot that ends inside the frame leaves the rest untouched, while a
                        // loop wraps here and carries on without a gap.
                        if (v.pos >= v.sample->pcm.size()) {
                            if (!v.loop)
                                break;
                            v.pos = 0;
                        }
                        mixEffects[at + i] += v.sample->pcm[v.pos] * vol / 64;
                        mixEffects[at + i + 1] += v.sample->pcm[v.pos + 1] * vol / 64;
                        v.pos += 2;
                    }
                }
            }
            // Finished one-shots go after mixing, as erasing would upset the loop above. The
            // module test must come first, since a module has no sample to look at.
            for (size_t k = 0; k < voices.size();) {
                Voice& v = voices[k];
                if (!v.module && !v.loop && v.pos >= v.sample->pcm.size()) {
                    voices.erase(voices.begin() + static_cast<long>(k));
                } else {
                    ++k;
                }
            }
            ++frameDone;
        }
    };
    // Removes the matching voices; a negative channel matches every channel of the mixer. The
    // index stays put after an erase because the next voice moves into its place.
    auto dropVoice = [&](int mixer, int channel, bool moduleToo) {
        for (size_t k = 0; k < voices.size();) {
            if (voices[k].mixer == mixer && (channel < 0 || voices[k].channel == channel) &&
                (moduleToo || !voices[k].module)) {
                if (voices[k].ctx) {
                    if (std::getenv("SOUNDLOG_DEBUG"))
                        std::printf("module dropped at frame %ld\n", frameDone);
                    xmp_end_player(voices[k].ctx);
                    xmp_release_module(voices[k].ctx);
                    xmp_free_context(voices[k].ctx);
                }
                voices.erase(voices.begin() + static_cast<long>(k));
            } else {
                ++k;
            }
        }
    };
    while (std::getline(log, line)) {
        long frame = 0;
        int mixer = 0, id = 0, channel = 0, value = 0;
        if (std::sscanf(line.c_str(), "frame %ld:", &frame) != 1)
            continue;
        // Time before this event is rendered with the old state, so the event takes effect at the
        // start of its own frame.
        renderUntil(frame);
        const char* rest = std::strchr(line.c_str(), ':') + 2;
        // sscanf counts conversions and doesn't tell whether the text after the last one matched.
        // "channel 2 pause" also yields two conversions for the stop pattern, so strstr decides
        // here and in the branches below.
        if (std::sscanf(rest, "sound %d loop on", &id) == 1 && std::strstr(rest, "loop on")) {
            loopFlag[id] = true;
        } else if (std::sscanf(rest, "mixer %d: play sound %d -> %d", &mixer, &id, &channel) == 3) {
            Sample* s = loadSound(sounds, id);
            if (!s || channel < 0)
                continue;
            // Commas around both list and id force whole-number matches: 14 isn't found in
            // ",147,267,". A muted play leaves the channel's current voice sounding.
            if (const char* mute = std::getenv("SOUNDLOG_MUTE")) {
                // A comma-separated list of WAVE ids to leave out, to find what a mix owes to whom.
                const std::string list = std::string(",") + mute + ",";
                // std::string(","): a literal on the left of a temporary string trips a false
                // -Wrestrict of GCC 12.
                if (list.find(std::string(",") + std::to_string(id) + ",") != std::string::npos)
                    continue;
            }  // a failed play (no free channel) sounds nothing
            dropVoice(mixer, channel, true);
            Voice v;
            v.mixer = mixer;
            v.channel = channel;
            v.sample = s;
            // Copied when the play starts, so a "loop on" line counts for later plays, not for
            // voices already sounding.
            v.loop = loopFlag[id];
            voices.push_back(v);
        } else if (std::sscanf(rest, "mixer %d: play module %d loop -> %d", &mixer, &id,
                               &channel) == 3) {
            if (channel < 0)
                continue;
            // Done before loading, so a module that fails to load still leaves the channel empty.
            dropVoice(mixer, channel, true);
            Voice v;
            v.mixer = mixer;
            v.channel = channel;
            v.module = true;
            v.ctx = xmp_create_context();
            const std::string path = root + "/ptmod/" + std::to_string(id) + ".mod";
            // Format 0 means signed 16-bit stereo, which is what renderUntil's buffer expects. The
            // voice is stored after both calls succeed.
            if (xmp_load_module(v.ctx, path.c_str()) != 0 ||
                xmp_start_player(v.ctx, kRate, 0) != 0) {
                xmp_free_context(v.ctx);
                continue;
            }
            voices.push_back(v);
        } else if (std::sscanf(rest, "mixer %d: effects volume %d", &mixer, &value) == 2) {
            effectsVolume[mixer] = std::clamp(value, 0, 64);
        } else if (std::sscanf(rest, "mixer %d: music volume %d", &mixer, &value) == 2) {
            musicVolume[mixer] = std::clamp(value, 0, 64);
        } else if (std::sscanf(rest, "mixer %d: channel %d stop", &mixer, &channel) == 2 &&
                   std::strstr(rest, "stop")) {
            dropVoice(mixer, channel, true);
        } else if (std::sscanf(rest, "mixer %d: channel %d pause", &mixer, &channel) == 2 &&
                   std::strstr(rest, "pause")) {
            for (Voice& v : voices)
                if (v.mixer == mixer && v.channel == channel)
                    v.paused = true;
        } else if (std::sscanf(rest, "mixer %d: channel %d resume", &mixer, &channel) == 2 &&
                   std::strstr(rest, "resume")) {
            for (Voice& v : voices)
                if (v.mixer == mixer && v.channel == channel)
                    v.paused = false;
        } else if (std::sscanf(rest, "mixer %d: close", &mixer) == 1 &&
                   std::strstr(rest, "close")) {
            dropVoice(mixer, -1, true);
        }
    }
    // Two more seconds let the last sounds ring out, and guarantee a non-empty mix for the
    // divisions below.
    renderUntil(frameDone + 60);

    // Report.
    std::vector<int16_t> out(mixMusic.size());
    long clipped = 0;
    double sumM = 0, sumE = 0, sumT = 0;
    int peak = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        // Clipping is judged on the unclamped sum, counting left and right values separately.
        const int32_t t = mixMusic[i] + mixEffects[i];
        if (t > 32767 || t < -32768)
            ++clipped;
        out[i] = static_cast<int16_t>(std::clamp(t, -32768, 32767));
        peak = std::max(peak, std::abs(static_cast<int>(out[i])));
        sumM += double(mixMusic[i]) * mixMusic[i];
        sumE += double(mixEffects[i]) * mixEffects[i];
        sumT += double(out[i]) * out[i];
    }
    const double n = std::max<size_t>(1, out.size());
    if (std::getenv("SOUNDLOG_DEBUG")) {
        // Each reading averages one second of stereo (2 * kRate values). The step of 20 * kRate
        // values is ten seconds, so t runs 0, 10, 20.
        for (size_t s0 = 0; s0 + 2 * kRate <= mixMusic.size(); s0 += 20 * kRate) {
            double a = 0;
            for (size_t i = s0; i < s0 + 2 * kRate; ++i) a += double(mixMusic[i]) * mixMusic[i];
            std::printf("t=%zus music %.1f\n", s0 / 2 / kRate,
                        10 * std::log10(a / (2 * kRate) / (32768.0 * 32768.0) + 1e-30));
        }
    }
    // Takes a mean square, hence the factor 10: a steady 16384 gives -6.0 dB. Silence gives -999
    // instead of a logarithm of zero.
    auto db = [](double ms) { return ms > 0 ? 10 * std::log10(ms / (32768.0 * 32768.0)) : -999.0; };
    std::printf("length %.1f s\n", out.size() / 2.0 / kRate);
    std::printf("music   RMS %.1f dBFS\n", db(sumM / n));
    std::printf("effects RMS %.1f dBFS\n", db(sumE / n));
    std::printf("mix     RMS %.1f dBFS, peak %.1f dBFS\n", db(sumT / n),
                20 * std::log10(std::max(1, peak) / 32768.0));
    // With 441 clipped values in one minute, this prints 0.017% and 10.0 ms per minute.
    std::printf("clipped %.3f%% of samples (%.1f ms per minute)\n", 100.0 * clipped / n,
                1000.0 * clipped / 2.0 / kRate / (out.size() / 2.0 / kRate / 60.0));
    SF_INFO info{};
    info.samplerate = kRate;
    info.channels = 2;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* f = sf_open(argv[2], SFM_WRITE, &info);
    if (!f)
        return 1;
    sf_writef_short(f, out.data(), static_cast<sf_count_t>(out.size() / 2));
    sf_close(f);
    return 0;
}
