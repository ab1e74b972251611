// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sdl/QuitSignals.h"

#include <iterator>

namespace zindara {

namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

// The one thing a signal handler may safely do; the loop polls it.
volatile std::sig_atomic_t quitArrived = 0;

void onQuitSignal(int) {
    quitArrived = 1;
}

}  // namespace

QuitSignals::QuitSignals() {
    static_assert(std::size(kSignals) == kCount);
    quitArrived = 0;
    struct sigaction action {};
    action.sa_handler = onQuitSignal;
    sigemptyset(&action.sa_mask);
    // A file being written when the signal comes must not fail for it.
    action.sa_flags = SA_RESTART;
    for (int i = 0; i < kCount; ++i) {
        sigaction(kSignals[i], &action, &previous_[i]);
    }
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, &previousPipe_);
}

QuitSignals::~QuitSignals() {
    for (int i = 0; i < kCount; ++i) {
        sigaction(kSignals[i], &previous_[i], nullptr);
    }
    sigaction(SIGPIPE, &previousPipe_, nullptr);
}

bool QuitSignals::arrived() {
    return quitArrived != 0;
}

}  // namespace zindara
