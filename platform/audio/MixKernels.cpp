// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/audio/MixKernels.h"

#include <vector>

namespace zindara {

// Collects the runnable sets on the first call and keeps them for the program's life; the portable
// set goes in unconditionally, so the span is never empty.
std::span<const MixKernels* const> mixKernelSets() {
    static const std::vector<const MixKernels*> sets = [] {
        std::vector<const MixKernels*> runnable = {&portableMixKernels()};
        for (const MixKernels* wider : {avx2MixKernels(), avx512MixKernels()}) {
            if (wider) {
                runnable.push_back(wider);
            }
        }
        return runnable;
    }();
    return sets;
}

}  // namespace zindara
