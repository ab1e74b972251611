// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace zindara {

struct PhaseTable;

// The mixer's inner loops, one set per instruction set; every set gives the very same integers.
// The mixer takes the widest set the CPU runs (chosen once, at run time, so that one build serves
// every x86-64 machine); tests run each set.
struct MixKernels {
    const char* name;
    // acc[k] = sources[0][k] + ... + sources[sourceCount - 1][k] for `count` interleaved samples;
    // zeros without sources.
    void (*sumSamples)(std::int32_t* acc, const std::int16_t* const* sources,
                       std::size_t sourceCount, std::size_t count);
    // Adds `frames` stereo frames read from `src` at the 32.32 `position`, advancing by `step`,
    // each interpolated with the frame after it (which must exist); returns the position after.
    // `phases`, when not null, is the table for `step`; sets that cannot use one ignore it.
    std::uint64_t (*addInterpolated)(std::int32_t* acc, const std::int16_t* src,
                                     std::uint64_t position, std::uint64_t step, std::size_t frames,
                                     const PhaseTable* phases);
    // For mono sources, each frame's value added to both sides: acc[2i] and acc[2i + 1] +=
    // sources[0][i] + ... for `frames` frames; and addInterpolated for a mono source.
    void (*addMonoSamples)(std::int32_t* acc, const std::int16_t* const* sources,
                           std::size_t sourceCount, std::size_t frames);
    std::uint64_t (*addInterpolatedMono)(std::int32_t* acc, const std::int16_t* src,
                                         std::uint64_t position, std::uint64_t step,
                                         std::size_t frames, const PhaseTable* phases);
    // out[k] = AudioMixer::limit((effects[k] x effectsVolume + music[k] x musicVolume) >> 6);
    // without `music`, of effects[k] x effectsVolume alone.
    void (*limitInto)(std::int16_t* out, const std::int32_t* effects, int effectsVolume,
                      const std::int32_t* music, int musicVolume, std::size_t count);
    // Whether addInterpolated reads phase tables, so that they are worth building.
    bool usesPhaseTables;
};

// Every set this CPU runs, the portable one first and the widest last.
std::span<const MixKernels* const> mixKernelSets();

// SSE2 on x86-64, plain loops elsewhere: runs everywhere.
const MixKernels& portableMixKernels();
// AVX2 and AVX-512 (with byte permutes); null where this CPU or its system cannot run them.
const MixKernels* avx2MixKernels();
const MixKernels* avx512MixKernels();

}  // namespace zindara
