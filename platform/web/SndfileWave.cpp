// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/web/SndfileWave.h"

#include <sndfile.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/audio/MixKernels.h"

namespace zindara {

namespace {

// Decodes a WAVE file held in memory into 16-bit samples at the mixer's rate. libsndfile reads the
// bytes through five callbacks, which share one MemoryFile and its position `at`. The decoder
// checks the header, reads the frames and, where the rate differs, resamples them in place. The
// bytes are not copied, so they must stay valid until the decoder returns.
struct MemoryFile {
    std::span<const std::uint8_t> bytes;
    sf_count_t at = 0;
};

sf_count_t fileLength(void* data) {
    return static_cast<sf_count_t>(static_cast<MemoryFile*>(data)->bytes.size());
}

sf_count_t fileSeek(sf_count_t offset, int whence, void* data) {
    auto* f = static_cast<MemoryFile*>(data);
    const sf_count_t size = static_cast<sf_count_t>(f->bytes.size());
    const sf_count_t base = whence == SEEK_CUR ? f->at : whence == SEEK_END ? size : 0;
    // Kept within 0 and size, so a seek past the end lands on the end and `fileRead` never gets a
    // negative remainder.
    f->at = std::clamp<sf_count_t>(base + offset, 0, size);
    return f->at;
}

sf_count_t fileRead(void* out, sf_count_t count, void* data) {
    auto* f = static_cast<MemoryFile*>(data);
    // Near the end this gives just the bytes left, and at the end 0.
    const sf_count_t n =
        std::clamp<sf_count_t>(count, 0, static_cast<sf_count_t>(f->bytes.size()) - f->at);
    std::memcpy(out, f->bytes.data() + f->at, static_cast<std::size_t>(n));
    f->at += n;
    return n;
}

sf_count_t fileWrite(const void*, sf_count_t, void*) {
    return 0;
}

sf_count_t fileTell(void* data) {
    return static_cast<MemoryFile*>(data)->at;
}

// The mixer's own interpolation (what a channel at another speed plays) brings a sound recorded
// at another rate to the mixer's, the whole sound at once.
void convertRate(SampleData& sample, int fromRate) {
    const auto channels = static_cast<std::size_t>(sample.channels);
    const std::size_t frames = sample.frames();
    if (frames == 0) {
        return;
    }
    // Source frames per output frame in 32.32 fixed point: a sound at half the mixer's rate gives
    // 0.5, stored as 1 << 31. `fromRate` must be positive, as the next division is by `step`.
    const std::uint64_t step = (static_cast<std::uint64_t>(fromRate) << 32) / kSampleRate;
    // Counts the positions from 0 up to the last source frame: 3 frames at step 0.5 give 2 / 0.5 +
    // 1 = 5, at 0, 0.5, 1, 1.5 and 2.
    const auto outFrames =
        static_cast<std::size_t>(((static_cast<std::uint64_t>(frames - 1) << 32) / step) + 1);
    // The interpolation reads the frame after each position: the last one is repeated.
    std::vector<std::int16_t> source = sample.samples;
    source.insert(source.end(), source.end() - static_cast<std::ptrdiff_t>(channels), source.end());
    // Two values per frame even for mono, where the loop below takes the first of each pair.
    std::vector<std::int32_t> sum(outFrames * 2, 0);
    const MixKernels& kernels = portableMixKernels();
    if (channels == 2) {
        kernels.addInterpolated(sum.data(), source.data(), 0, step, outFrames, nullptr);
    } else {
        kernels.addInterpolatedMono(sum.data(), source.data(), 0, step, outFrames, nullptr);
    }
    sample.samples.resize(outFrames * channels);
    for (std::size_t i = 0; i < outFrames; ++i) {
        for (std::size_t c = 0; c < channels; ++c) {
            sample.samples[i * channels + c] =
                static_cast<std::int16_t>(std::clamp(sum[2 * i + c], -32768, 32767));
        }
    }
}

}  // namespace

std::shared_ptr<const SampleData> decodeWaveWithSndfile(std::span<const std::uint8_t> bytes) {
    if (bytes.empty() || bytes.size() > 0x7FFFFFFF) {
        return nullptr;
    }
    SF_VIRTUAL_IO io{fileLength, fileSeek, fileRead, fileWrite, fileTell};
    MemoryFile file{bytes};
    SF_INFO info{};
    SNDFILE* sf = sf_open_virtual(&io, SFM_READ, &info, &file);
    if (sf == nullptr) {
        return nullptr;
    }
    std::shared_ptr<SampleData> sample;
    // Other containers libsndfile can read are refused. The frame limit keeps frames times
    // channels within 0x7FFFFFFF before memory is sized from the header: at most 1073741823 frames
    // in stereo.
    if ((info.format & SF_FORMAT_TYPEMASK) == SF_FORMAT_WAV && info.channels >= 1 &&
        info.channels <= 2 && info.samplerate > 0 && info.frames >= 0 &&
        info.frames <= 0x7FFFFFFF / info.channels) {
        sample = std::make_shared<SampleData>();
        sample->channels = info.channels;
        sample->samples.resize(static_cast<std::size_t>(info.frames) *
                               static_cast<std::size_t>(info.channels));
        const sf_count_t got = sf_readf_short(sf, sample->samples.data(), info.frames);
        // A file cut short yields fewer frames than its header says; the unread tail is dropped
        // rather than played as silence, and a negative count leaves the sample empty.
        sample->samples.resize(static_cast<std::size_t>(std::max<sf_count_t>(got, 0)) *
                               static_cast<std::size_t>(info.channels));
        if (info.samplerate != kSampleRate) {
            convertRate(*sample, info.samplerate);
        }
    }
    // Reached with a null `sample` too, when the header was refused.
    sf_close(sf);
    return sample;
}

}  // namespace zindara
