// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "platform/audio/SampleData.h"

namespace zindara {

// WAVE decoding for platforms without SDL: our own reader, which gives SDL's samples, and the
// rate conversion the desktop uses too, for a sound recorded at another rate.
// The same contract as decodeWave; a native test holds it against SDL's decoder for every sound.
std::shared_ptr<const SampleData> decodeWavePortably(std::span<const std::uint8_t> bytes);

}  // namespace zindara
