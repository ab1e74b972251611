// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <csignal>

namespace zindara {

// SIGTERM (a desktop logging out), SIGINT and SIGHUP become the window's close message: while
// an object of this class lives, they only raise a flag that the message loop reads, so the game
// shuts down on its own thread and keeps what it would keep on a close. SIGPIPE is ignored
// meanwhile: a display connection that breaks under a write then fails that write, and the
// display watch hears of it, instead of the signal ending the game unkept.
class QuitSignals {
  public:
    QuitSignals();
    ~QuitSignals();
    QuitSignals(const QuitSignals&) = delete;
    QuitSignals& operator=(const QuitSignals&) = delete;

    // True once one of the signals has arrived; stays true.
    static bool arrived();

  private:
    static constexpr int kCount = 3;
    struct sigaction previous_[kCount];
    struct sigaction previousPipe_;
};

}  // namespace zindara
