// SPDX-License-Identifier: GPL-3.0-or-later
#include "Wave.h"

#include <sndfile.h>

#include <cstdio>
#include <vector>

namespace snd {

int adpcmFramesPerBlock(int rate, int channels) {
    // libsndfile picks the block alignment from rate x channels (wavlike_srate2blocksize),
    // times the channels.
    const int bytesPerSecond = rate * channels;
    int blockAlign = 256;
    if (bytesPerSecond < 12000) {
        blockAlign = 256;
    } else if (bytesPerSecond < 23000) {
        blockAlign = 512;
    } else {
        blockAlign = 1024;
    }
    blockAlign *= channels;
    return (blockAlign - 7 * channels) * 8 / (4 * channels) + 2;
}

bool writeWave(const std::string& path, const Buffer& interleaved, int channels, int rate,
               WaveFormat format) {
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format =
        SF_FORMAT_WAV | (format == WaveFormat::Pcm16 ? SF_FORMAT_PCM_16 : SF_FORMAT_MS_ADPCM);
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file) {
        std::fprintf(stderr, "cannot write %s: %s\n", path.c_str(), sf_strerror(nullptr));
        return false;
    }
    // No PEAK chunk (it would carry a time stamp) and no strings: the same input gives the same
    // bytes on every run.
    sf_command(file, SFC_SET_ADD_PEAK_CHUNK, nullptr, SF_FALSE);
    std::vector<short> pcm(interleaved.size());
    for (size_t i = 0; i < interleaved.size(); ++i) {
        const double v = std::lround(static_cast<double>(interleaved[i]) * 32767.0);
        pcm[i] = static_cast<short>(std::clamp(v, -32768.0, 32767.0));
    }
    const sf_count_t frames = static_cast<sf_count_t>(pcm.size() / channels);
    const bool ok = sf_writef_short(file, pcm.data(), frames) == frames;
    sf_close(file);
    return ok;
}

}  // namespace snd
