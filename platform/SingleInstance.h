// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <pthread.h>

#include <atomic>
#include <memory>
#include <string>

namespace zindara {

// The game's single-instance lock, one per player, which nobody else can take or hold: a lock
// file held with flock and a Unix socket beside it, both in a folder that only the player can
// write (see privateFolder). Whoever holds the flock is the game; the kernel lets it go when the
// process ends, however it ends, so a crashed game blocks nothing (its socket file is replaced).
// A second start finds the flock held and asks the holder, over the socket, to raise its window;
// a small thread answers, whatever the game is busy with, at a bounded rate.
class SingleInstance {
  public:
    // "PHAL_FRAMEWORK_%08X" with the game's number: the base name of both files.
    static std::string gameLockName();
    static std::string lockName(unsigned number);

    // Where the lock may go, in the order tried.
    struct Places {
        std::string runtime;  // $XDG_RUNTIME_DIR; used (its "zindara" folder) when it is the
                              // player's own, mode 0700
        std::string session;  // /run/user/<uid>, where the login gives it: the same folder for
                              // a start whose environment lost $XDG_RUNTIME_DIR
        std::string shared;   // a sticky folder for everybody (/tmp): "zindara-<uid>" in it
        std::string cache;    // $XDG_CACHE_HOME or ~/.cache: "zindara-<host>" in it
        static Places fromEnvironment();
    };
    // The first of the places whose folder is the player's own, mode 0700 and no link, inside a
    // parent that nobody else can rename it in; created 0700 where it is missing. Empty when
    // there is none. `notes` gets a line for each place passed over, and why.
    static std::string privateFolder(const Places& places, std::string* notes = nullptr);

    // How long a second start waits for the holder's socket and answer.
    static constexpr int kAnswerWaitMs = 500;
    // How many connections the holder answers in a second; more wait in the queue or go.
    static constexpr int kAnswersPerSecond = 32;

    // Takes the lock `name` in `folder` (privateFolder's). When a game of this player holds it,
    // asks that one to raise its window and returns null: the caller is the second start and
    // should exit. When the lock cannot be had at all (no folder, or files that cannot be made
    // there), says so on stderr and returns an instance that guards nothing, so the game still
    // starts.
    static std::unique_ptr<SingleInstance> acquire(const std::string& folder,
                                                   const std::string& name);
    // The game's lock in the folder from the environment, with the notes on stderr.
    static std::unique_ptr<SingleInstance> acquireGameLock();

    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // Whether this instance holds the lock.
    bool guards() const { return lock_ >= 0; }
    // Whether second starts can reach it (the socket is there).
    bool answers() const { return fd_ >= 0; }
    // True when a second start has asked for the window since the last call. Never blocks.
    bool raiseRequested();

  private:
    SingleInstance(int lock, int fd, std::string socketPath);
    static void* answering(void* self);
    // Answers the second starts that wait, at most `budget` of them; how many it took.
    int serve(int budget);

    int lock_;
    int fd_;
    std::string socketPath_;
    int wake_ = -1;  // an eventfd that ends the answering thread
    bool threaded_ = false;
    pthread_t thread_{};
    std::atomic<bool> raise_{false};
    // Without a thread: the answers left in the current second, and when it began.
    int budget_ = kAnswersPerSecond;
    long long budgetStart_ = 0;
};

}  // namespace zindara
