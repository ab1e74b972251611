// SPDX-License-Identifier: GPL-3.0-or-later
// Any bytes as a WAVE file, read and brought to the mixer's rate as the browser edition does:
// refused or decoded, never outside the bytes.
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/web/PortableWave.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto sample = zindara::decodeWavePortably(std::span<const std::uint8_t>(data, size));
    if (sample && sample->channels != 1 && sample->channels != 2) {
        __builtin_trap();
    }
    return 0;
}
