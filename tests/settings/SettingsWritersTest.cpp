// SPDX-License-Identifier: GPL-3.0-or-later
// The settings file raced: two processes saving it, as two games of one player (or the game and
// the replay tool) would, with a reader looking at it all the while; another user swapping links
// and files in under it during saves; and saves killed at random moments.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "settings/SettingsFile.h"
#include "support/Wanting.h"

namespace zindara {
namespace {

namespace fs = std::filesystem;

constexpr int kSaves = 3000;      // per writer
constexpr int kOwnKeys = 40;      // each writer's own entries, updated in turn
constexpr int kSharedKeys = 100;  // entries both find in the file and must keep
const char* const kWriters[] = {"A", "B"};

// Memory-backed where there is one: each save syncs twice, which on a disk would make thousands
// of saves take minutes without testing anything more.
std::string scratchFolder() {
    for (const char* pattern : {"/dev/shm/zindara-writers-XXXXXX", "/tmp/zindara-writers-XXXXXX"}) {
        std::string name = pattern;
        if (::mkdtemp(name.data()) != nullptr) {
            return name;
        }
    }
    return {};
}

std::string readAll(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return "(missing)";
    }
    std::string text;
    char buf[8192];
    for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;) {
        text.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return text;
}

// What a reader may see: one whole file as the store writes it (plain form), every shared entry
// in it, and the other section whole.
bool looksWhole(const std::string& text) {
    if (text.size() < 2 || text.compare(text.size() - 2, 2, "\n\n") != 0 || text[0] != '[') {
        return false;
    }
    int shared = 0;
    int kept = 0;
    std::string section;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (line.empty()) {
            continue;
        }
        if (line.front() == '[') {
            if (line.back() != ']') {
                return false;
            }
            section = line;
            continue;
        }
        const std::size_t eq = line.find('=');
        if (eq == std::string::npos || eq == 0) {
            return false;
        }
        shared += section == "[shared]" && line.compare(0, 5, "base-") == 0 ? 1 : 0;
        kept += section == "[keep]" ? 1 : 0;
    }
    return shared == kSharedKeys && kept == kSharedKeys;
}

void seed(const std::string& path) {
    SettingsFile store(path, false);
    store.Load();
    for (int k = 0; k < kSharedKeys; ++k) {
        store.SetInt("shared", ("base-" + std::to_string(k)).c_str(), k);
        store.SetInt("keep", ("Pos" + std::to_string(k)).c_str(), k);
    }
    store.Save();
}

std::vector<std::string> entriesOf(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

int temporaryFiles(const std::string& folder) {
    int n = 0;
    for (const std::string& name : entriesOf(folder)) {
        n += name.rfind(std::string("zindara.dat") + SettingsFile::kTempSuffix, 0) == 0 ? 1 : 0;
    }
    return n;
}

void writeMany(const std::string& path, const char* who) {
    SettingsFile store(path, false);
    for (int i = 0; i < kSaves; ++i) {
        store.Load();
        const std::string key = std::string(who) + "-" + std::to_string(i % kOwnKeys);
        store.SetInt("shared", key.c_str(), i);
        store.SetInt("shared", (std::string(who) + "-last").c_str(), i);
        store.Save();
    }
}

TEST(SettingsWriters, TwoWritersLoseNothingAndAReaderNeverSeesAPartialFile) {
    const std::string folder = scratchFolder();
    ASSERT_FALSE(folder.empty());
    const std::string path = folder + "/zindara.dat";
    seed(path);
    ASSERT_TRUE(looksWhole(readAll(path)));

    std::vector<pid_t> writers;
    for (const char* who : kWriters) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // What the store says goes to a file: a wait for the lock that ran out is a failure.
            const std::string err = folder + "/err-" + who;
            const int fd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
            if (fd < 0 || ::dup2(fd, STDERR_FILENO) < 0) {
                ::_exit(3);
            }
            writeMany(path, who);
            ::_exit(0);
        }
        writers.push_back(pid);
    }

    int reads = 0;
    int partial = 0;
    std::string firstPartial;
    for (int running = static_cast<int>(writers.size()); running > 0;) {
        const std::string text = readAll(path);
        ++reads;
        if (!looksWhole(text)) {
            if (partial++ == 0) {
                firstPartial = text.substr(0, 200);
            }
        }
        int status = 0;
        while (running > 0 && ::waitpid(-1, &status, WNOHANG) > 0) {
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
            --running;
        }
    }
    EXPECT_EQ(partial, 0) << "of " << reads << " reads; the first: '" << firstPartial << "'";
    EXPECT_GT(reads, 10);

    SettingsFile store(path, false);
    store.Load();
    int lost = 0;
    for (const char* who : kWriters) {
        EXPECT_EQ(store.GetInt("shared", (std::string(who) + "-last").c_str(), -1), kSaves - 1)
            << who;
        for (int k = 0; k < kOwnKeys; ++k) {
            const std::string key = std::string(who) + "-" + std::to_string(k);
            lost += store.GetInt("shared", key.c_str(), -1) != kSaves - kOwnKeys + k ? 1 : 0;
        }
        EXPECT_EQ(readAll(folder + "/err-" + who), "") << who;
    }
    for (int k = 0; k < kSharedKeys; ++k) {
        lost += store.GetInt("shared", ("base-" + std::to_string(k)).c_str(), -1) != k ? 1 : 0;
        lost += store.GetInt("keep", ("Pos" + std::to_string(k)).c_str(), -1) != k ? 1 : 0;
    }
    store.Save();
    EXPECT_EQ(lost, 0);
    std::printf("%d saves by each of %zu writers, %d reads alongside\n", kSaves,
                std::size(kWriters), reads);

    // Nothing half-written is left.
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(folder)) {
        left.push_back(entry.path().filename().string());
    }
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left,
              (std::vector<std::string>{"err-A", "err-B", "zindara.dat", "zindara.dat.lock"}));
    std::error_code ec;
    fs::remove_all(folder, ec);
}

// Another user, in a folder both can write, keeps putting a link to a file of the player's (say
// ~/.bashrc) and a settings file of their own in place of the player's file while the player's
// game saves: the linked file is never read nor replaced, and the other user's never taken over.
TEST(SettingsWriters, LinksAndFilesSwappedInDuringSavesAreNeverFollowedNorTaken) {
    const std::string folder = scratchFolder();
    ASSERT_FALSE(folder.empty());
    ::chmod(folder.c_str(), 0777);
    const std::string path = folder + "/zindara.dat";
    const std::string victim = folder + "/bashrc";
    std::ofstream(victim) << "the player's own";
    ::chmod(victim.c_str(), 0600);
    struct stat victimBefore {};
    ::stat(victim.c_str(), &victimBefore);
    seed(path);

    int toAttacker[2];
    int fromAttacker[2];
    ASSERT_EQ(::pipe(toAttacker), 0);
    ASSERT_EQ(::pipe(fromAttacker), 0);
    const pid_t attacker = ::fork();
    ASSERT_GE(attacker, 0);
    if (attacker == 0) {
        ::close(toAttacker[1]);
        ::close(fromAttacker[0]);
        int swaps = 0;
        if (::setgid(65534) == 0 && ::setuid(65534) == 0) {
            ::fcntl(toAttacker[0], F_SETFL, O_NONBLOCK);
            const std::string link = folder + "/planted-link";
            const std::string file = folder + "/planted-file";
            const std::string lock = path + SettingsFile::kLockSuffix;
            const auto plant = [&](const std::string& made, const std::string& over) {
                if (::rename(made.c_str(), over.c_str()) == 0) {
                    ++swaps;
                }
            };
            char stop = 0;
            while (::read(toAttacker[0], &stop, 1) != 1) {
                // A link in its place, then nothing (so the next save makes a new file), then a
                // file of theirs, then nothing again; and the same for the lock's name.
                ::unlink(link.c_str());
                if (::symlink(victim.c_str(), link.c_str()) == 0) {
                    plant(link, path);
                }
                ::unlink(path.c_str());
                std::ofstream(file) << "[049]\n050=051\n\n";
                plant(file, path);
                ::unlink(path.c_str());
                std::ofstream(file) << "";
                plant(file, lock);
                ::unlink(lock.c_str());
            }
        } else {
            swaps = -1;
        }
        (void)!::write(fromAttacker[1], &swaps, sizeof swaps);
        ::_exit(0);
    }
    ::close(toAttacker[0]);
    ::close(fromAttacker[1]);

    constexpr int kGroups = 3000;
    const std::string err = folder + "/err";
    ::testing::internal::CaptureStderr();
    for (int i = 0; i < kGroups; ++i) {
        SettingsFile store(path, false);
        store.Load();
        store.SetInt("s", "n", i);
        store.Save();
    }
    const std::string said = ::testing::internal::GetCapturedStderr();
    (void)!::write(toAttacker[1], "x", 1);
    int swaps = 0;
    ASSERT_EQ(::read(fromAttacker[0], &swaps, sizeof swaps), static_cast<ssize_t>(sizeof swaps));
    int status = 0;
    ::waitpid(attacker, &status, 0);
    ::close(toAttacker[1]);
    ::close(fromAttacker[0]);
    if (swaps < 0) {
        fs::remove_all(folder);
        SKIP_WANTING("no other user can be had here");
    }

    EXPECT_EQ(readAll(victim), "the player's own");
    struct stat victimAfter {};
    ASSERT_EQ(::stat(victim.c_str(), &victimAfter), 0);
    EXPECT_EQ(victimAfter.st_ino, victimBefore.st_ino);
    EXPECT_EQ(victimAfter.st_mode, victimBefore.st_mode);
    EXPECT_GT(swaps, 100);
    // Only the refusals are said, never a failure of the store's own.
    std::istringstream lines(said);
    for (std::string line; std::getline(lines, line);) {
        EXPECT_TRUE(line.find("not an ordinary file of yours") != std::string::npos ||
                    line.find("this time: it changed while it was read") != std::string::npos ||
                    line.find("the settings lock") != std::string::npos)
            << line;
    }
    EXPECT_EQ(temporaryFiles(folder), 0);
    std::printf("%d groups saved while another user made %d swaps\n", kGroups, swaps);
    fs::remove_all(folder);
}

// Saves killed at random moments: the file is whole after every kill, at most one temporary file
// is ever left, and the next save removes it.
TEST(SettingsWriters, SavesKilledAtRandomLeaveAWholeFileAndAtMostOneLeftover) {
    const std::string folder = scratchFolder();
    ASSERT_FALSE(folder.empty());
    const std::string path = folder + "/zindara.dat";
    seed(path);
    constexpr int kKills = 200;
    int leftovers = 0;
    int broken = 0;
    int tooMany = 0;
    unsigned pause = 12345;
    for (int kill = 0; kill < kKills; ++kill) {
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t saver = ::fork();
        ASSERT_GE(saver, 0);
        if (saver == 0) {
            ::close(ready[0]);
            (void)!::write(ready[1], "x", 1);
            SettingsFile store(path, false);
            for (int i = 0;; ++i) {
                store.Load();
                store.SetInt("shared", "count", i);
                store.Save();
            }
        }
        ::close(ready[1]);
        char go = 0;
        (void)!::read(ready[0], &go, 1);
        ::close(ready[0]);
        pause = pause * 1103515245u + 12345u;
        const timespec wait{0, static_cast<long>((pause >> 8) % 3'000'000)};
        ::nanosleep(&wait, nullptr);
        ::kill(saver, SIGKILL);
        int status = 0;
        ::waitpid(saver, &status, 0);

        broken += looksWhole(readAll(path)) ? 0 : 1;
        const int temps = temporaryFiles(folder);
        leftovers += temps;
        tooMany += temps > 1 ? 1 : 0;
    }
    EXPECT_EQ(broken, 0);
    EXPECT_EQ(tooMany, 0);
    SettingsFile store(path, false);
    store.SetInt("shared", "after", 1);
    EXPECT_EQ(temporaryFiles(folder), 0);
    EXPECT_EQ(store.GetInt("keep", "Pos7", -1), 7);
    std::printf("%d saves killed, %d of them between the temporary file and its rename\n", kKills,
                leftovers);
    fs::remove_all(folder);
}

}  // namespace
}  // namespace zindara
