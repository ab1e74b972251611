// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/SingleInstance.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace zindara {

namespace {

constexpr unsigned kGameNumber = 417657;  // 0x65F79
// Each failed try is followed by a 20 ms sleep, so five add about 100 ms at most besides the waits
// for answers.
constexpr int kAttempts = 5;
// What the game says to a second start of its own user; anything else is a stranger's.
constexpr char kAnswer[] = "ZINDARA RAISED\n";
constexpr std::size_t kAnswerLength = sizeof kAnswer - 1;

// An abstract address: a leading zero byte, then the name without a terminator.
bool makeAddress(const std::string& name, sockaddr_un& addr, socklen_t& length) {
    std::memset(&addr, 0, sizeof addr);
    addr.sun_family = AF_UNIX;
    // The leading zero byte takes one place in sun_path, hence the + 1. An empty name is refused.
    if (name.empty() || name.size() + 1 > sizeof addr.sun_path) {
        return false;
    }
    std::memcpy(addr.sun_path + 1, name.data(), name.size());
    // In an abstract address every byte within the length belongs to the name, zeros too. Passing
    // sizeof addr instead would bind a different name.
    length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
    return true;
}

// The user on the other end of a connected socket; false when the kernel does not say.
bool peerUser(int fd, uid_t& uid) {
    ucred cred{};
    socklen_t size = sizeof cred;
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &size) != 0) {
        return false;
    }
    uid = cred.uid;
    return true;
}

// The monotonic clock keeps a change of the system time from stretching or cutting short the wait
// for an answer.
std::int64_t nowMs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<std::int64_t>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

// Game gave the full answer, Stranger keeps the name without proving to be the game, and Nobody
// could not be reached, which makes another try at binding worthwhile.
enum class Holder { Game, Stranger, Nobody };

// Asks the holder of the name to come to the front and waits a bounded time for the game's
// answer. `why` tells what a stranger did.
Holder askToRaise(const sockaddr_un& addr, socklen_t length, std::string& why) {
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return Holder::Nobody;
    }
    if (connect(fd, reinterpret_cast<const sockaddr*>(&addr), length) != 0) {
        // Saved first, because close may overwrite errno.
        const int error = errno;
        close(fd);
        // A non-blocking connect to a Unix socket gives EAGAIN when the holder's queue of waiting
        // connections is full, so somebody is listening but not accepting.
        if (error == EAGAIN) {
            why = "takes no requests";
            return Holder::Stranger;
        }
        return Holder::Nobody;  // bound but not listening yet, or just gone
    }
    uid_t holder = 0;
    if (peerUser(fd, holder) && holder != geteuid()) {
        close(fd);
        why = "belongs to user " + std::to_string(holder);
        return Holder::Stranger;
    }
    // serve answers on accepting a connection and does not read this byte. A failed send needs no
    // handling here, since the loop below then gets no full answer.
    const char request = 'R';
    (void)!send(fd, &request, 1, MSG_NOSIGNAL);
    char got[kAnswerLength];
    std::size_t have = 0;
    // Fixed once before the loop, so interrupted polls and partial answers all share the same 500
    // ms.
    const std::int64_t deadline = nowMs() + SingleInstance::kAnswerWaitMs;
    bool garbled = false;
    while (have < kAnswerLength && !garbled) {
        const std::int64_t left = deadline - nowMs();
        if (left <= 0) {
            break;
        }
        pollfd p{fd, POLLIN, 0};
        const int ready = poll(&p, 1, static_cast<int>(left));
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        if (ready <= 0) {
            break;
        }
        // A stream may deliver the answer in pieces, say 7 bytes and then 8, so each read appends
        // and asks only for what is still lacking of the 15.
        const ssize_t n = recv(fd, got + have, kAnswerLength - have, 0);
        if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
            continue;
        }
        if (n <= 0) {
            // A holder that closes without a byte counts as silent; one that closes midway has
            // given a wrong answer.
            garbled = have > 0;
            break;  // closed, or failed
        }
        // Compares the new piece with the same stretch of the expected answer, so the first wrong
        // piece ends the wait.
        garbled = std::memcmp(got + have, kAnswer + have, static_cast<std::size_t>(n)) != 0;
        have += static_cast<std::size_t>(n);
    }
    close(fd);
    if (have == kAnswerLength && !garbled) {
        return Holder::Game;
    }
    why = have == 0 ? "does not answer" : "answers in a way the game does not";
    return Holder::Stranger;
}

void sayStartingAnyway(const std::string& name, const std::string& why) {
    std::fprintf(stderr,
                 "zindara: the single-instance name %s is held by a program that %s, so this "
                 "game starts without it.\n",
                 name.c_str(), why.c_str());
}

}  // namespace

// With number 0x65F79 and uid 1000 this gives PHAL_FRAMEWORK_00065F79_1000. The longest result,
// with a ten-digit uid, is 34 characters and fits the buffer.
std::string SingleInstance::lockName(unsigned number, unsigned uid) {
    char name[48];
    std::snprintf(name, sizeof name, "PHAL_FRAMEWORK_%08X_%u", number, uid);
    return name;
}

std::string SingleInstance::gameLockName() {
    return lockName(kGameNumber, static_cast<unsigned>(getuid()));
}

SingleInstance::SingleInstance(int fd) : fd_(fd) {
    if (fd_ < 0) {
        return;
    }
    // If the eventfd or the thread cannot be had, threaded_ stays false and raiseRequested answers
    // the waiting starts itself.
    wake_ = eventfd(0, EFD_CLOEXEC);
    threaded_ = wake_ >= 0 && pthread_create(&thread_, nullptr, &answering, this) == 0;
}

std::unique_ptr<SingleInstance> SingleInstance::acquire(const std::string& name) {
    auto unguarded = [] { return std::unique_ptr<SingleInstance>(new SingleInstance(-1)); };
    sockaddr_un addr;
    socklen_t length = 0;
    if (!makeAddress(name, addr, length)) {
        return unguarded();
    }
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (fd < 0) {
            return unguarded();
        }
        // Binding is both the test and the taking: the kernel lets only one socket have the name,
        // so two games starting together cannot both succeed.
        if (bind(fd, reinterpret_cast<const sockaddr*>(&addr), length) == 0) {
            if (listen(fd, 8) == 0) {
                return std::unique_ptr<SingleInstance>(new SingleInstance(fd));
            }
            close(fd);
            return unguarded();
        }
        const int error = errno;
        close(fd);
        if (error != EADDRINUSE) {
            return unguarded();
        }
        std::string why;
        switch (askToRaise(addr, length, why)) {
            case Holder::Game:
                return nullptr;
            case Holder::Stranger:
                sayStartingAnyway(name, why);
                return unguarded();
            case Holder::Nobody:
                // Leaves only the switch; the loop goes on to the sleep and the next try.
                break;
        }
        // The holder is between bind and listen, or just ending: look again shortly.
        usleep(20000);
    }
    sayStartingAnyway(name, "takes no connections");
    return unguarded();
}

// The thread polls both descriptors, so it is woken and joined before either is closed.
SingleInstance::~SingleInstance() {
    if (threaded_) {
        const std::uint64_t one = 1;
        (void)!write(wake_, &one, sizeof one);
        pthread_join(thread_, nullptr);
    }
    if (wake_ >= 0) {
        close(wake_);
    }
    if (fd_ >= 0) {
        close(fd_);
    }
}

void* SingleInstance::answering(void* self) {
    auto* instance = static_cast<SingleInstance*>(self);
    pollfd fds[2] = {{instance->fd_, POLLIN, 0}, {instance->wake_, POLLIN, 0}};
    for (;;) {
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            return nullptr;
        }
        // Checked before serving, so that waiting starts cannot delay the end. Nothing reads the
        // eventfd, so it stays readable once written.
        if (fds[1].revents != 0) {
            return nullptr;
        }
        instance->serve();
    }
}

// Relies on the listening socket being non-blocking: accept4 then fails once the queue is empty,
// where a blocking one would hang the game's thread in raiseRequested.
void SingleInstance::serve() {
    for (;;) {
        const int client = accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (client < 0) {
            return;  // EAGAIN: nobody else waits
        }
        // Only the same user's start may raise the window; others hear nothing.
        uid_t user = 0;
        if (peerUser(client, user) && user == geteuid()) {
            // Set before the answer goes out, so a start that has read its answer knows the
            // request is already recorded.
            raise_ = true;
            (void)!send(client, kAnswer, kAnswerLength, MSG_NOSIGNAL);
        }
        close(client);
    }
}

bool SingleInstance::raiseRequested() {
    if (fd_ < 0) {
        return false;
    }
    if (!threaded_) {
        serve();
    }
    // Reads and clears in one step, so a request from the thread cannot get lost in between.
    // Several requests since the last call count as one.
    return raise_.exchange(false);
}

}  // namespace zindara
