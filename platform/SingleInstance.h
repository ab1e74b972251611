// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <pthread.h>

#include <atomic>
#include <memory>
#include <string>

namespace zindara {

// The game's single-instance lock: an abstract-namespace Unix socket held by the running
// instance, one name per user. The kernel frees the name when the process ends, however it
// ends, so no stale lock can keep the game from starting. A small thread answers second starts
// at once, whatever the game is busy with, so they can tell the game from a stranger holding
// the name.
class SingleInstance {
  public:
    // "PHAL_FRAMEWORK_%08X_<uid>" with the game's number and the user's id.
    static std::string gameLockName();
    static std::string lockName(unsigned number, unsigned uid);

    // How long a second start waits for the holder's answer.
    static constexpr int kAnswerWaitMs = 500;

    // Takes the name. When this user's game holds it, asks that one to raise its window and
    // returns null: the caller is the second start and should exit. When something else holds
    // the name (another user's program, or one that does not answer as the game does) or
    // sockets cannot be used at all, says so on stderr where it matters and returns an instance
    // that guards nothing, so that the game still starts.
    static std::unique_ptr<SingleInstance> acquire(const std::string& name);

    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // Whether this instance holds the name.
    bool guards() const { return fd_ >= 0; }
    // True when a second start has asked for the window since the last call. Never blocks.
    bool raiseRequested();

  private:
    explicit SingleInstance(int fd);
    static void* answering(void* self);
    // Answers every second start that waits; from the thread, or from raiseRequested when no
    // thread could be started.
    void serve();

    int fd_;
    int wake_ = -1;  // an eventfd that ends the answering thread
    bool threaded_ = false;
    pthread_t thread_{};
    std::atomic<bool> raise_{false};
};

}  // namespace zindara
