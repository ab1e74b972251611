// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/audio/SampleData.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

#include "platform/audio/RateConverter.h"

namespace zindara {

namespace {

// SDL brings the decoded frames to 16 bits; the rate is ours to convert, as the browser edition
// does, so both play the same samples.
std::shared_ptr<const SampleData> convert(const SDL_AudioSpec& source, const Uint8* data,
                                          Uint32 length) {
    // The sample format is all SDL changes here: channel count and rate are the same on both
    // sides, so the frame count stays as it was.
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, source.format, source.channels, source.freq, AUDIO_S16SYS,
                          source.channels, source.freq) < 0) {
        return nullptr;
    }
    // SDL takes the length as a signed int, and the work buffer is the length times len_mult.
    // Dividing the limit first avoids an overflowing product: with a multiplier of 2, the longest
    // accepted input is 1073741823 bytes.
    if (length > static_cast<Uint32>(SDL_MAX_SINT32 / std::max(1, cvt.len_mult))) {
        return nullptr;
    }
    // SDL converts in place, so the buffer must have room for the largest intermediate stage, not
    // just for the input.
    std::vector<Uint8> work(static_cast<std::size_t>(length) *
                            static_cast<std::size_t>(std::max(1, cvt.len_mult)));
    std::copy(data, data + length, work.begin());
    cvt.buf = work.data();
    cvt.len = static_cast<int>(length);
    if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) {
        return nullptr;
    }
    // len_cvt is filled in by SDL_ConvertAudio; when no conversion was needed the input length
    // still holds.
    const std::size_t bytes = cvt.needed ? static_cast<std::size_t>(cvt.len_cvt) : length;
    auto sample = std::make_shared<SampleData>();
    sample->channels = source.channels;
    // Whole frames only.
    const std::size_t frameBytes = static_cast<std::size_t>(source.channels) * sizeof(std::int16_t);
    // Stereo example: 10 bytes hold 10 / 4 = 2 frames, so 4 values are kept and the last 2 bytes
    // dropped.
    sample->samples.resize(bytes / frameBytes * static_cast<std::size_t>(source.channels));
    std::memcpy(sample->samples.data(), work.data(), sample->samples.size() * sizeof(std::int16_t));
    if (source.freq != kSampleRate) {
        sample->samples =
            convertSampleRate(sample->samples, sample->channels, source.freq, kSampleRate);
    }
    return sample;
}

}  // namespace

std::shared_ptr<const SampleData> decodeWave(std::span<const std::uint8_t> bytes) {
    // SDL_RWFromConstMem takes its size as an int, so a larger input is refused before the cast.
    if (bytes.empty() || bytes.size() > static_cast<std::size_t>(SDL_MAX_SINT32)) {
        return nullptr;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw) {
        return nullptr;
    }
    SDL_AudioSpec source{};
    Uint8* data = nullptr;
    Uint32 length = 0;
    // The 1 has SDL close rw, on failure too, so it must not be closed here.
    if (!SDL_LoadWAV_RW(rw, 1, &source, &data, &length)) {
        return nullptr;
    }
    std::shared_ptr<const SampleData> sample;
    // Other channel counts and rates leave sample null, but still reach SDL_FreeWAV below.
    if (source.channels >= 1 && source.channels <= 2 && source.freq >= kMinSourceRate &&
        source.freq <= kMaxSourceRate) {
        sample = convert(source, data, length);
    }
    SDL_FreeWAV(data);
    return sample;
}

}  // namespace zindara
