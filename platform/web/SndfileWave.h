// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "platform/audio/SampleData.h"

namespace zindara {

// WAVE decoding by libsndfile, for platforms without SDL; sounds at another rate are brought
// to the mixer's by the mixer's own interpolation.
// The same contract as decodeWave; a native test holds it against SDL's decoder for every sound.
std::shared_ptr<const SampleData> decodeWaveWithSndfile(std::span<const std::uint8_t> bytes);

}  // namespace zindara
