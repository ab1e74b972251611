// SPDX-License-Identifier: GPL-3.0-or-later
// Any bytes as a compiled catalogue: refused or read, and a catalogue that was read answers.
#include <cstddef>
#include <cstdint>
#include <span>

#include "lang/Catalogue.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto catalogue = zindara::Catalogue::parse(std::span<const std::uint8_t>(data, size));
    if (catalogue) {
        (void)catalogue->translate("CREATED BY");
        (void)catalogue->find("LV.");
    }
    return 0;
}
