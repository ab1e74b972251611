// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>

// Some tests need what only a prepared machine has: root (to be another user), an X server to
// start and kill, emscripten's headers. A developer's machine may lack them, and there the test
// skips, saying what it wants. The test command provides all of them and sets
// ZINDARA_TESTS_PROVIDED, so there a missing one fails instead of skipping unseen.
#define SKIP_WANTING(what)                                              \
    do {                                                                \
        if (std::getenv("ZINDARA_TESTS_PROVIDED") != nullptr) {         \
            FAIL() << "the test command should provide this: " << what; \
        }                                                               \
        GTEST_SKIP() << what;                                           \
    } while (false)
