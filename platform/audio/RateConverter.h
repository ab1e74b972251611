// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace zindara {

// Below and above any rate a sound is recorded at; a rate outside would only make the conversion
// enormous or empty.
constexpr int kMinSourceRate = 1000;
constexpr int kMaxSourceRate = 384000;

// Band-limited sample rate conversion of a whole sound: a windowed-sinc filter (Blackman window)
// whose cutoff sits below the lower rate's Nyquist frequency, so that halving a rate removes what
// would fold back and doubling one removes the images. Tones up to 0.36 of the lower rate (8 kHz
// at 22050 Hz) come through with an error below -68 dB; from that rate's Nyquist frequency on,
// everything is at least 60 dB down (63 dB at it, 70 dB and more beyond 1.005 of it).
//
// Integer arithmetic only: every build (any compiler, optimisation or instruction set, and
// WebAssembly) gives the same samples. Beyond its ends the sound is taken as repeating, as a loop
// plays it, so a loop whose ends meet stays seamless, and a sound that starts and ends near
// silence (as every one-shot sound does) has nothing added at either end; nothing fades in or
// out, so a constant stays exactly that constant. The result has the length the rate ratio says,
// rounded to the nearest frame.
//
// `interleaved` holds whole frames of `channels` values (left first); rates are in Hz, both from
// kMinSourceRate to kMaxSourceRate (else: no frames). Equal rates return the sound unchanged.
std::vector<std::int16_t> convertSampleRate(std::span<const std::int16_t> interleaved, int channels,
                                            int fromRate, int toRate);

}  // namespace zindara
