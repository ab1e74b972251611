// SPDX-License-Identifier: GPL-3.0-or-later
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/SingleInstance.h"
#include "support/Wanting.h"

namespace zindara {
namespace {

namespace fs = std::filesystem;

constexpr uid_t kNobody = 65534;

// The test process's own lock name (its children's too), so that no real game is met.
std::string testName() {
    static const std::string name =
        SingleInstance::lockName(0x70000000u + static_cast<unsigned>(getpid()));
    return name;
}

class SingleInstanceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        testName();  // fixed before any child is made
        // Short: a socket's whole path must fit in 107 bytes.
        root_ = fs::temp_directory_path() / ("zindara-lock-" + std::to_string(getpid()));
        fs::remove_all(root_);
        fs::create_directories(root_);
        chmod(root_.c_str(), 0755);
        folder_ = (root_ / "mine").string();
        mkdir(folder_.c_str(), 0700);
    }
    void TearDown() override { fs::remove_all(root_); }

    std::string sub(const std::string& name, mode_t mode) const {
        const std::string path = (root_ / name).string();
        mkdir(path.c_str(), mode);
        chmod(path.c_str(), mode);  // past the umask
        return path;
    }
    std::string socketPath() const { return folder_ + "/" + testName() + ".socket"; }

    fs::path root_;
    std::string folder_;
};

// Runs `body` in a child process as another user; its exit code, or kNoUser when the id cannot
// be taken.
constexpr int kNoUser = 77;
int asUser(uid_t uid, const std::function<int()>& body) {
    const pid_t pid = fork();
    if (pid == 0) {
        if (setgroups(0, nullptr) != 0 || setresgid(uid, uid, uid) != 0 ||
            setresuid(uid, uid, uid) != 0) {
            _exit(kNoUser);
        }
        _exit(body());
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(SingleInstanceTest, SecondStartAsksTheFirstToRaise) {
    auto first = SingleInstance::acquire(folder_, testName());
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->guards());
    EXPECT_TRUE(first->answers());
    EXPECT_FALSE(first->raiseRequested());
    struct stat s {};
    ASSERT_EQ(lstat(socketPath().c_str(), &s), 0);
    EXPECT_TRUE(S_ISSOCK(s.st_mode));
    // More starts than the request queue holds, each its own process: each leaves, none hangs.
    for (int i = 0; i < 20; ++i) {
        const pid_t pid = fork();
        if (pid == 0) {
            _exit(SingleInstance::acquire(folder_, testName()) == nullptr ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "start " << i;
    }
    EXPECT_TRUE(first->raiseRequested());
    EXPECT_FALSE(first->raiseRequested());
    first.reset();
    EXPECT_NE(lstat(socketPath().c_str(), &s), 0) << "the socket outlived its game";
    auto again = SingleInstance::acquire(folder_, testName());
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->guards());
}

// A game that was killed leaves its socket file behind; the next start takes over.
TEST_F(SingleInstanceTest, AKilledGamesSocketDoesNotBlockTheNextStart) {
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t pid = fork();
    if (pid == 0) {
        auto lock = SingleInstance::acquire(folder_, testName());
        const char byte = lock != nullptr && lock->guards() ? 1 : 0;
        (void)!write(ready[1], &byte, 1);
        pause();
        _exit(0);
    }
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    close(ready[0]);
    close(ready[1]);
    ASSERT_EQ(byte, 1);
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    struct stat s {};
    ASSERT_EQ(lstat(socketPath().c_str(), &s), 0);
    ASSERT_TRUE(S_ISSOCK(s.st_mode));  // stale: nobody listens
    const auto start = std::chrono::steady_clock::now();
    auto next = SingleInstance::acquire(folder_, testName());
    ASSERT_NE(next, nullptr);
    EXPECT_TRUE(next->guards());
    EXPECT_TRUE(next->answers());
    // The flock decides at once; nothing waits on the dead socket.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(400));
    EXPECT_EQ(SingleInstance::acquire(folder_, testName()), nullptr);
    EXPECT_TRUE(next->raiseRequested());
}

TEST_F(SingleInstanceTest, WithoutAUsableLockTheGameStillStarts) {
    symlink("/dev/null", (folder_ + "/" + testName() + ".lock").c_str());
    for (const std::string& folder : {std::string(), folder_, (root_ / "missing").string()}) {
        auto lock = SingleInstance::acquire(folder, testName());
        ASSERT_NE(lock, nullptr) << folder;
        EXPECT_FALSE(lock->guards()) << folder;
        EXPECT_FALSE(lock->raiseRequested()) << folder;
    }
}

TEST_F(SingleInstanceTest, UnsafeFoldersArePassedOver) {
    const std::string uid = std::to_string(geteuid());
    const std::string shared = sub("shared", 01777);
    const std::string cache = sub("cache", 0700);
    const std::string privateDir = sub("private", 0700);
    const std::string target = sub("target", 0700);
    const std::string file = (root_ / "file").string();
    std::FILE* f = std::fopen(file.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    const std::string link = (root_ / "link").string();
    symlink(target.c_str(), link.c_str());
    const std::string others = sub("others", 0700);
    const bool root = geteuid() == 0;
    if (root) {
        ASSERT_EQ(chown(others.c_str(), kNobody, kNobody), 0);
    }

    // Where $XDG_RUNTIME_DIR points.
    struct Runtime {
        std::string dir;
        const char* what;
        bool used;
    };
    const std::vector<Runtime> runtimes = {
        {privateDir, "mine, 0700", true},
        {sub("open", 0755), "mode 0755", false},
        {sub("group", 0710), "mode 0710", false},
        {link, "a link to a 0700 folder of mine", false},
        {file, "a file", false},
        {(root_ / "gone").string(), "missing", false},
        {"relative", "not absolute", false},
        {"", "unset", false},
    };
    for (const Runtime& r : runtimes) {
        std::string notes;
        const std::string got = SingleInstance::privateFolder({r.dir, "", shared, cache}, &notes);
        EXPECT_EQ(got, r.used ? r.dir + "/zindara" : shared + "/zindara-" + uid) << r.what;
        // Each unsafe folder passed over is named; a missing one is merely absent.
        const bool named = !r.used && fs::exists(fs::symlink_status(r.dir));
        EXPECT_EQ(!r.dir.empty() && notes.find(r.dir) != std::string::npos, named)
            << r.what << ": " << notes;
    }
    // A start whose environment lost $XDG_RUNTIME_DIR meets the others in the login's folder.
    EXPECT_EQ(SingleInstance::privateFolder({"", privateDir, shared, cache}),
              privateDir + "/zindara");
    if (root) {
        EXPECT_EQ(SingleInstance::privateFolder({others, "", shared, cache}),
                  shared + "/zindara-" + uid)
            << "another user's 0700 folder";
    }

    // What stands at the shared folder's name, made before the game comes.
    fs::remove_all(shared + "/zindara-" + uid);
    struct stat s {};
    ASSERT_EQ(lstat((shared + "/zindara-" + uid).c_str(), &s), -1);
    const std::string made = SingleInstance::privateFolder({"", "", shared, cache});
    ASSERT_EQ(made, shared + "/zindara-" + uid);
    ASSERT_EQ(lstat(made.c_str(), &s), 0);
    EXPECT_EQ(s.st_mode & 07777, 0700u);
    EXPECT_EQ(s.st_uid, geteuid());
    fs::remove_all(made);
    symlink(target.c_str(), made.c_str());
    EXPECT_NE(SingleInstance::privateFolder({"", "", shared, cache}), made) << "a link";
    fs::remove(made);
    mkdir(made.c_str(), 0755);
    chmod(made.c_str(), 0755);
    EXPECT_NE(SingleInstance::privateFolder({"", "", shared, cache}), made) << "mode 0755";
    fs::remove_all(made);
    // A folder everybody may write in, without the sticky bit: ours could be swapped there.
    const std::string open = sub("open-shared", 0777);
    EXPECT_EQ(SingleInstance::privateFolder({"", "", open, cache}).rfind(cache + "/zindara-", 0),
              0u);
    EXPECT_EQ(SingleInstance::privateFolder({"", "", "", ""}), "");
}

// Another user (as root the test can be one) may squat the shared folder's name and try the
// player's files: the player's game still starts once, and only once.
TEST_F(SingleInstanceTest, AnotherUsersSquatterCanNeitherBlockNorDouble) {
    if (geteuid() != 0) {
        SKIP_WANTING("being another user needs root");
    }
    const std::string shared = sub("shared", 01777);
    const std::string cache = sub("cache", 0700);
    const std::string squatted = shared + "/zindara-" + std::to_string(geteuid());
    const int squat = asUser(kNobody, [&] { return mkdir(squatted.c_str(), 0700) == 0 ? 0 : 1; });
    if (squat == kNoUser) {
        SKIP_WANTING("cannot become user " << kNobody);
    }
    ASSERT_EQ(squat, 0);
    const SingleInstance::Places places{"", "", shared, cache};
    const std::string folder = SingleInstance::privateFolder(places);
    ASSERT_FALSE(folder.empty());
    EXPECT_NE(folder, squatted);
    auto mine = SingleInstance::acquire(folder, testName());
    ASSERT_NE(mine, nullptr);
    ASSERT_TRUE(mine->guards());
    ASSERT_TRUE(mine->answers());

    const std::string lockPath = folder + "/" + testName() + ".lock";
    const std::string socketPath = folder + "/" + testName() + ".socket";
    // What the squatter manages: 1 opens the lock, 2 reaches the socket, 4 plants a socket.
    const int reached = asUser(kNobody, [&] {
        int got = 0;
        const int fd = open(lockPath.c_str(), O_RDONLY);
        got |= fd >= 0 ? 1 : 0;
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        std::strncpy(addr.sun_path, socketPath.c_str(), sizeof addr.sun_path - 1);
        const int s = socket(AF_UNIX, SOCK_STREAM, 0);
        got |= connect(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 ? 2 : 0;
        const std::string planted = folder + "/planted.socket";
        std::strncpy(addr.sun_path, planted.c_str(), sizeof addr.sun_path - 1);
        const int p = socket(AF_UNIX, SOCK_STREAM, 0);
        got |= bind(p, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 ? 4 : 0;
        // The squatter's own start, on the player's folder: nothing to take there.
        auto theirs = SingleInstance::acquire(folder, testName());
        got |= theirs == nullptr || theirs->guards() ? 8 : 0;
        return got;
    });
    EXPECT_EQ(reached, 0);
    EXPECT_FALSE(mine->raiseRequested());
    // The squatter's own game in its own runtime folder is its own business, and runs.
    const std::string theirRuntime = sub("their-runtime", 0700);
    ASSERT_EQ(chown(theirRuntime.c_str(), kNobody, kNobody), 0);
    EXPECT_EQ(
        asUser(kNobody,
               [&] {
                   const std::string f = SingleInstance::privateFolder({theirRuntime, "", "", ""});
                   auto lock = SingleInstance::acquire(f, testName());
                   return lock != nullptr && lock->guards() ? 0 : 1;
               }),
        0);
    // The player's second start still finds the first, and raises it.
    EXPECT_EQ(SingleInstance::acquire(SingleInstance::privateFolder(places), testName()), nullptr);
    EXPECT_TRUE(mine->raiseRequested());
}

std::int64_t cpuMicroseconds(const rusage& r) {
    return (static_cast<std::int64_t>(r.ru_utime.tv_sec) + r.ru_stime.tv_sec) * 1000000 +
           r.ru_utime.tv_usec + r.ru_stime.tv_usec;
}

// Connections as fast as they can be made, from several threads, while the holder (a process
// of its own) answers at its bounded rate; a second start made during the flood still ends.
TEST_F(SingleInstanceTest, AFloodOfConnectionsCostsTheHolderNoCpu) {
    constexpr auto kFlood = std::chrono::milliseconds(1500);
    int ready[2];
    int done[2];
    int report[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(done), 0);
    ASSERT_EQ(pipe(report), 0);
    const pid_t holder = fork();
    if (holder == 0) {
        auto lock = SingleInstance::acquire(folder_, testName());
        rusage before{};
        getrusage(RUSAGE_SELF, &before);
        const char byte = lock != nullptr && lock->answers() ? 1 : 0;
        (void)!write(ready[1], &byte, 1);
        char end = 0;
        (void)!read(done[0], &end, 1);
        rusage after{};
        getrusage(RUSAGE_SELF, &after);
        const std::int64_t spent = cpuMicroseconds(after) - cpuMicroseconds(before);
        (void)!write(report[1], &spent, sizeof spent);
        _exit(0);
    }
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    ASSERT_EQ(byte, 1);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strncpy(addr.sun_path, socketPath().c_str(), sizeof addr.sun_path - 1);
    std::atomic<long> attempts{0};
    std::atomic<long> connected{0};
    const auto end = std::chrono::steady_clock::now() + kFlood;
    std::vector<std::thread> flood;
    for (int t = 0; t < 4; ++t) {
        flood.emplace_back([&] {
            while (std::chrono::steady_clock::now() < end) {
                const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
                if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
                    ++connected;
                }
                ++attempts;
                close(fd);
            }
        });
    }
    std::this_thread::sleep_for(kFlood / 3);
    const pid_t second = fork();
    if (second == 0) {
        _exit(SingleInstance::acquire(folder_, testName()) == nullptr ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(second, &status, 0), second);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a second game started";
    for (std::thread& t : flood) {
        t.join();
    }
    (void)!write(done[1], "x", 1);
    std::int64_t spent = -1;
    ASSERT_EQ(read(report[0], &spent, sizeof spent), static_cast<ssize_t>(sizeof spent));
    waitpid(holder, nullptr, 0);
    for (int fd : {ready[0], ready[1], done[0], done[1], report[0], report[1]}) {
        close(fd);
    }
    std::printf(
        "flood: %ld connection attempts (%ld connected) in %lld ms; the holder spent "
        "%lld us of CPU\n",
        attempts.load(), connected.load(), static_cast<long long>(kFlood.count()),
        static_cast<long long>(spent));
    EXPECT_GT(attempts.load(), 1000);
    // A holder that spun would spend most of the flood's time; a bounded one, next to nothing.
    // The bound is generous for a loaded machine.
    EXPECT_LT(spent, 150000);
}

}  // namespace
}  // namespace zindara
