// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <cstring>
#include <functional>
#include <string>
#include <thread>

#include "platform/SingleInstance.h"

namespace zindara {
namespace {

std::string testName(const char* what) {
    return std::string("ZINDARA_TEST_") + what + "_" + std::to_string(getpid());
}

// A test's own game number, so that no real game on this machine is met.
unsigned testNumber() {
    return 0x70000000u + static_cast<unsigned>(getpid());
}

TEST(SingleInstance, GameLockNameIsTheUsersOwn) {
    EXPECT_EQ(SingleInstance::gameLockName(),
              "PHAL_FRAMEWORK_00065F79_" + std::to_string(getuid()));
    EXPECT_EQ(SingleInstance::lockName(0xABC, 1000), "PHAL_FRAMEWORK_00000ABC_1000");
}

TEST(SingleInstance, SecondStartAsksTheFirstToRaise) {
    const std::string name = testName("second");
    auto first = SingleInstance::acquire(name);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->guards());
    EXPECT_FALSE(first->raiseRequested());
    // Far more starts than the request queue holds: each is answered, none hangs.
    for (int i = 0; i < 32; ++i) {
        ASSERT_EQ(SingleInstance::acquire(name), nullptr) << "start " << i;
    }
    EXPECT_TRUE(first->raiseRequested());  // every request, served at once
    EXPECT_FALSE(first->raiseRequested());
}

TEST(SingleInstance, NameIsFreeOnceTheHolderIsGone) {
    const std::string name = testName("free");
    auto first = SingleInstance::acquire(name);
    ASSERT_NE(first, nullptr);
    first.reset();
    auto again = SingleInstance::acquire(name);
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->guards());
}

TEST(SingleInstance, UnusableNameStillLetsTheGameStart) {
    auto lock = SingleInstance::acquire(std::string(200, 'x'));
    ASSERT_NE(lock, nullptr);
    EXPECT_FALSE(lock->guards());
    EXPECT_FALSE(lock->raiseRequested());
}

// A socket on an abstract name that does not behave as the game does.
class Squatter {
  public:
    enum Kind { kBoundOnly, kNeverAccepts, kAcceptsAndSaysNothing, kSendsGarbage };

    Squatter(const std::string& name, Kind kind) : kind_(kind) {
        fd_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        std::memcpy(addr.sun_path + 1, name.data(), name.size());
        const auto length =
            static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
        bound_ = bind(fd_, reinterpret_cast<sockaddr*>(&addr), length) == 0;
        if (kind == kBoundOnly) {
            return;
        }
        listen(fd_, 1);
        if (kind != kNeverAccepts) {
            thread_ = std::thread([this] { serve(); });
        }
    }
    ~Squatter() {
        shutdown(fd_, SHUT_RDWR);  // wakes the accept
        if (thread_.joinable()) {
            thread_.join();
        }
        close(fd_);
        if (client_ >= 0) {
            close(client_);
        }
    }
    bool bound() const { return bound_; }

  private:
    void serve() {
        client_ = accept(fd_, nullptr, nullptr);
        if (client_ >= 0 && kind_ == kSendsGarbage) {
            (void)!send(client_, "HELLO?\n", 7, MSG_NOSIGNAL);
        }
    }

    Kind kind_;
    int fd_ = -1;
    int client_ = -1;  // kept open: the start must not wait for it to close
    bool bound_ = false;
    std::thread thread_;
};

TEST(SingleInstance, AStrangerOnTheNameDoesNotHangOrStopTheGame) {
    struct Case {
        Squatter::Kind kind;
        const char* what;
    };
    const Case cases[] = {
        {Squatter::kBoundOnly, "bound, not listening"},
        {Squatter::kNeverAccepts, "listens, never accepts"},
        {Squatter::kAcceptsAndSaysNothing, "accepts and says nothing"},
        {Squatter::kSendsGarbage, "sends garbage"},
    };
    for (const Case& c : cases) {
        const std::string name = SingleInstance::lockName(testNumber(), getuid());
        Squatter squatter(name, c.kind);
        ASSERT_TRUE(squatter.bound()) << c.what;
        const auto start = std::chrono::steady_clock::now();
        auto lock = SingleInstance::acquire(name);
        const auto waited = std::chrono::steady_clock::now() - start;
        ASSERT_NE(lock, nullptr) << c.what << ": the game did not start";
        EXPECT_FALSE(lock->guards()) << c.what;
        // Bounded by the answer wait; the margin is for a loaded machine, not a measurement.
        EXPECT_LT(waited, std::chrono::seconds(3)) << c.what;
    }
}

TEST(SingleInstance, AStrangerOnTheSharedOldNameIsNotMet) {
    Squatter squatter("PHAL_FRAMEWORK_" + std::to_string(testNumber()), Squatter::kNeverAccepts);
    ASSERT_TRUE(squatter.bound());
    auto lock = SingleInstance::acquire(SingleInstance::lockName(testNumber(), getuid()));
    ASSERT_NE(lock, nullptr);
    EXPECT_TRUE(lock->guards());
}

// What a start of another user gets, run in a child process under that user's id.
enum ChildResult { kLeft = 10, kGuards, kUnguarded, kNoUser };

int startAsUser(uid_t uid, const std::string& name) {
    const pid_t pid = fork();
    if (pid == 0) {
        if (setresgid(uid, uid, uid) != 0 || setresuid(uid, uid, uid) != 0) {
            _exit(kNoUser);
        }
        auto lock = SingleInstance::acquire(name);
        _exit(lock == nullptr ? kLeft : lock->guards() ? kGuards : kUnguarded);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(SingleInstance, EachUserHasAGameOfTheirOwn) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "changing users needs root";
    }
    const uid_t other = 4242;
    auto mine = SingleInstance::acquire(SingleInstance::lockName(testNumber(), getuid()));
    ASSERT_NE(mine, nullptr);
    ASSERT_TRUE(mine->guards());
    // The other user's game takes its own name while mine runs.
    EXPECT_EQ(startAsUser(other, SingleInstance::lockName(testNumber(), other)), kGuards);
    // Even on my name, the other user's start is not mine to raise, nor does it stop.
    EXPECT_EQ(startAsUser(other, SingleInstance::lockName(testNumber(), getuid())), kUnguarded);
    EXPECT_FALSE(mine->raiseRequested());
    // A second start of my own still raises my window.
    EXPECT_EQ(SingleInstance::acquire(SingleInstance::lockName(testNumber(), getuid())), nullptr);
    EXPECT_TRUE(mine->raiseRequested());
}

}  // namespace
}  // namespace zindara
