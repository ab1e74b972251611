// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/audio/ModuleSong.h"

#include <xmp.h>

#include <algorithm>
#include <climits>

namespace zindara {

// Tests music modules with libxmp and renders playbacks of them. Loading uses a short-lived
// context as a check and keeps just a copy of the bytes. ModuleStream::start then loads that copy
// into a new context for each playback, and the stream owns the context until its destructor ends
// the player.
std::shared_ptr<const ModuleSong> loadModuleSong(std::span<const std::uint8_t> bytes) {
    if (bytes.empty() || bytes.size() > static_cast<std::size_t>(LONG_MAX)) {
        return nullptr;
    }
    xmp_context context = xmp_create_context();
    if (!context) {
        return nullptr;
    }
    const bool ok =
        xmp_load_module_from_memory(context, bytes.data(), static_cast<long>(bytes.size())) == 0;
    if (ok) {
        // Only a successful load leaves a module to release; the context is freed in both cases.
        xmp_release_module(context);
    }
    xmp_free_context(context);
    if (!ok) {
        return nullptr;
    }
    auto song = std::make_shared<ModuleSong>();
    song->bytes.assign(bytes.begin(), bytes.end());
    return song;
}

std::unique_ptr<ModuleStream> ModuleStream::start(const ModuleSong& song, int rate, bool loop) {
    xmp_context context = xmp_create_context();
    if (!context) {
        return nullptr;
    }
    if (xmp_load_module_from_memory(context, song.bytes.data(),
                                    static_cast<long>(song.bytes.size())) != 0) {
        xmp_free_context(context);
        return nullptr;
    }
    if (xmp_start_player(context, rate, 0) != 0) {
        // A failed start undoes the steps done so far, newest first.
        xmp_release_module(context);
        xmp_free_context(context);
        return nullptr;
    }
    // Spline interpolation keeps the synthesized instruments free of aliasing hiss.
    xmp_set_player(context, XMP_PLAYER_INTERP, XMP_INTERP_SPLINE);
    return std::unique_ptr<ModuleStream>(new ModuleStream(context, loop));
}

ModuleStream::~ModuleStream() {
    xmp_context context = static_cast<xmp_context>(context_);
    xmp_end_player(context);
    xmp_release_module(context);
    xmp_free_context(context);
}

std::size_t ModuleStream::render(std::int16_t* out, std::size_t frames) {
    // Once the end is seen, later calls return 0 without asking libxmp again.
    if (ended_ || frames == 0) {
        return 0;
    }
    xmp_context context = static_cast<xmp_context>(context_);
    // libxmp counts the song's own jump back to an earlier position as its end; 0 plays forever.
    const int loops = loop_ ? 0 : 1;
    // A frame is 4 bytes, two 16-bit values. Limiting before multiplying keeps the size within
    // int: at most 536870911 frames, or 2147483644 bytes.
    const int bytes = static_cast<int>(std::min<std::size_t>(frames, INT_MAX / 4) * 4);
    if (xmp_play_buffer(context, out, bytes, loops) != 0) {
        ended_ = true;
        return 0;
    }
    return static_cast<std::size_t>(bytes) / 4;
}

}  // namespace zindara
