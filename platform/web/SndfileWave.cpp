// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/web/SndfileWave.h"

#include <samplerate.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace zindara {

namespace {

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
    f->at = std::clamp<sf_count_t>(base + offset, 0, size);
    return f->at;
}

sf_count_t fileRead(void* out, sf_count_t count, void* data) {
    auto* f = static_cast<MemoryFile*>(data);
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

// The whole sound at once, so no frames stay behind in the converter.
bool convertRate(SampleData& sample, int fromRate) {
    const auto channels = static_cast<std::size_t>(sample.channels);
    const std::size_t frames = sample.frames();
    const double ratio = static_cast<double>(kSampleRate) / fromRate;
    std::vector<float> in(sample.samples.size());
    src_short_to_float_array(sample.samples.data(), in.data(), static_cast<int>(in.size()));
    const auto outFrames = static_cast<std::size_t>(std::ceil(static_cast<double>(frames) * ratio));
    std::vector<float> out(outFrames * channels);
    SRC_DATA job{};
    job.data_in = in.data();
    job.input_frames = static_cast<long>(frames);
    job.data_out = out.data();
    job.output_frames = static_cast<long>(outFrames);
    job.src_ratio = ratio;
    if (src_simple(&job, SRC_SINC_MEDIUM_QUALITY, sample.channels) != 0) {
        return false;
    }
    sample.samples.resize(static_cast<std::size_t>(job.output_frames_gen) * channels);
    src_float_to_short_array(out.data(), sample.samples.data(),
                             static_cast<int>(sample.samples.size()));
    return true;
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
    if ((info.format & SF_FORMAT_TYPEMASK) == SF_FORMAT_WAV && info.channels >= 1 &&
        info.channels <= 2 && info.samplerate > 0 && info.frames >= 0 &&
        info.frames <= 0x7FFFFFFF / info.channels) {
        sample = std::make_shared<SampleData>();
        sample->channels = info.channels;
        sample->samples.resize(static_cast<std::size_t>(info.frames) *
                               static_cast<std::size_t>(info.channels));
        const sf_count_t got = sf_readf_short(sf, sample->samples.data(), info.frames);
        sample->samples.resize(static_cast<std::size_t>(std::max<sf_count_t>(got, 0)) *
                               static_cast<std::size_t>(info.channels));
        if (info.samplerate != kSampleRate && !convertRate(*sample, info.samplerate)) {
            sample.reset();
        }
    }
    sf_close(sf);
    return sample;
}

}  // namespace zindara
