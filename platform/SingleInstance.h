// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <string>

namespace zindara {

// The game's single-instance lock: an abstract-namespace Unix socket held by the running
// instance. The kernel frees the name when the process ends, however it ends, so no stale lock
// can keep the game from starting.
class SingleInstance {
  public:
    // "PHAL_FRAMEWORK_%08X" with the game's number.
    static std::string gameLockName();
    static std::string lockName(unsigned number);

    // Takes the name. When another process holds it, asks that one to raise its window and
    // returns null: the caller is the second start and should exit. When sockets cannot be
    // used at all, returns an instance that guards nothing, so that the game still starts.
    static std::unique_ptr<SingleInstance> acquire(const std::string& name);

    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // True when a second start has asked for the window since the last call. Never blocks.
    bool raiseRequested();

  private:
    explicit SingleInstance(int fd) : fd_(fd) {}
    int fd_;
};

}  // namespace zindara
