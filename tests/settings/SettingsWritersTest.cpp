// SPDX-License-Identifier: GPL-3.0-or-later
// Two processes saving one settings file, as two games of one player (or the game and the replay
// tool) would, with a reader looking at the file all the while.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "settings/SettingsFile.h"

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
    {
        SettingsFile seed(path, false);
        seed.Load();
        for (int k = 0; k < kSharedKeys; ++k) {
            seed.SetInt("shared", ("base-" + std::to_string(k)).c_str(), k);
            seed.SetInt("keep", ("Pos" + std::to_string(k)).c_str(), k);
        }
        seed.Save();
    }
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

}  // namespace
}  // namespace zindara
