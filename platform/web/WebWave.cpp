// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/audio/SampleData.h"
#include "platform/web/PortableWave.h"

namespace zindara {

// Forwards the wave bytes to the portable decoder and returns its result unchanged, even if null.
std::shared_ptr<const SampleData> decodeWave(std::span<const std::uint8_t> bytes) {
    return decodeWavePortably(bytes);
}

}  // namespace zindara
