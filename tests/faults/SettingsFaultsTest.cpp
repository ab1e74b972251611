// SPDX-License-Identifier: GPL-3.0-or-later
// The settings file under attack: a folder that cannot be written, a disk that fills during a
// write, and a file replaced by garbage. The game must play on in each case.
#include <fcntl.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>

#include "app/PuzzleApp.h"
#include "board/GameGrid.h"
#include "settings/SettingsFile.h"
#include "support/Wanting.h"
#include "tests/faults/FaultSupport.h"

namespace zindara::faults {
namespace {

int countOf(const std::string& text, const std::string& part) {
    int n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++n;
    }
    return n;
}

// Plays a timed game, leaves it through the back menu, starts another and quits: every kind of
// write the game makes (front end, board set-up, snapshot, teardown) happens at least once.
void playThroughEveryWrite(Game& game) {
    EXPECT_TRUE(game.playUntil([&] { return game.board() != nullptr; }, 3000));
    EXPECT_TRUE(game.playUntil([&] { return game.autoplay->movesMade() >= 5; }, 3000));
    EXPECT_TRUE(game.leaveThroughBackMenu());
    EXPECT_TRUE(game.playUntil([&] { return game.board() != nullptr; }, 3000));
    EXPECT_TRUE(game.playUntil([&] { return game.autoplay->movesMade() >= 10; }, 3000));
    game.replay->quit();
}

// --- A folder that cannot be written -----------------------------------------------------------

struct UnwritableCase {
    const char* name;
    // Makes the settings path unusable for writing inside the folder; returns the path, or
    // nothing where the case cannot be made here.
    std::string (*prepare)(const TempDir& dir);
};

void PrintTo(const UnwritableCase& c, std::ostream* os) {
    *os << c.name;
}

const UnwritableCase kUnwritable[] = {
    // Root may write anywhere, but no one can create a file below a regular file.
    {"FolderIsAFile",
     [](const TempDir& dir) {
         writeWholeFile(dir.file("blocker"), "not a folder");
         return dir.file("blocker") + "/zindara.dat";
     }},
    // Neither read nor replaced: a folder, a pipe whose reading would block for ever, and a
    // device that never ends (the test's own node for root, so a fault cannot replace the
    // machine's).
    {"FileIsAFolder",
     [](const TempDir& dir) {
         std::filesystem::create_directory(dir.file("zindara.dat"));
         return dir.file("zindara.dat");
     }},
    {"FileIsAPipe",
     [](const TempDir& dir) {
         mkfifo(dir.file("zindara.dat").c_str(), 0600);
         return dir.file("zindara.dat");
     }},
    {"LinkToAnEndlessDevice",
     [](const TempDir& dir) {
         std::string zero = "/dev/zero";
         if (geteuid() == 0 &&
             mknod(dir.file("zero").c_str(), S_IFCHR | 0666, makedev(1, 5)) == 0) {
             zero = dir.file("zero");
         }
         std::filesystem::create_symlink(zero, dir.file("zindara.dat"));
         return dir.file("zindara.dat");
     }},
    // The player's own stored game, made read-only: kept as it is.
    {"FileIsReadOnly",
     [](const TempDir& dir) {
         writeWholeFile(dir.file("zindara.dat"), savedGameFile(dir));
         chmod(dir.file("zindara.dat").c_str(), 0444);
         return dir.file("zindara.dat");
     }},
    // Another user's stored game in a folder both can write: neither read nor taken over.
    {"FileOfAnotherUser",
     [](const TempDir& dir) {
         writeWholeFile(dir.file("zindara.dat"), savedGameFile(dir));
         chmod(dir.file("zindara.dat").c_str(), 0666);
         return chown(dir.file("zindara.dat").c_str(), 65534, 65534) == 0 ? dir.file("zindara.dat")
                                                                          : std::string();
     }},
};

class UnwritableSettings : public ::testing::TestWithParam<UnwritableCase> {};

TEST_P(UnwritableSettings, GamePlaysOnAndSaysOnceWhereSettingsCannotBeSaved) {
    TempDir dir;
    const std::string path = GetParam().prepare(dir);
    if (path.empty()) {
        SKIP_WANTING("files cannot be given to another user here");
    }
    // Only an ordinary file is read here: a pipe's reading would block.
    struct stat status {};
    const bool ordinary = lstat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
    const std::optional<std::string> before =
        ordinary ? readWholeFile(path) : std::optional<std::string>();
    ::testing::internal::CaptureStderr();
    {
        Game game(path);
        // A stored game that is not to be read is not offered either: a new game begins.
        if (std::string(GetParam().name) == "FileOfAnotherUser") {
            EXPECT_TRUE(game.playUntil([&] { return game.board() != nullptr; }, 3000));
            EXPECT_EQ(game.board()->level, 1);
            EXPECT_EQ(game.board()->totalPoints(), 0);
        }
        playThroughEveryWrite(game);
        EXPECT_GE(game.autoplay->gamesStarted(), 2);
        EXPECT_GE(game.autoplay->movesMade(), 10);
    }
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(countOf(err, "settings cannot be saved"), 1) << err;
    EXPECT_NE(err.find(path), std::string::npos) << err;
    if (ordinary) {
        EXPECT_EQ(readWholeFile(path), before) << "the file was changed";
    }
    // Nothing half-written is left beside it.
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        EXPECT_EQ(entry.path().string().find(".tmp"), std::string::npos) << entry.path();
    }
}

INSTANTIATE_TEST_SUITE_P(Faults, UnwritableSettings, ::testing::ValuesIn(kUnwritable),
                         [](const auto& info) { return std::string(info.param.name); });

// --- A disk that fills during a write ----------------------------------------------------------

// Runs the game in a child process, whose standard error goes to errPath; the child's exit code
// says whether it came through (0) or failed an expectation (1); a crash is a signal.
int playInChild(const std::string& settingsPath, const std::string& errPath, rlim_t fileLimit) {
    const pid_t pid = fork();
    if (pid == 0) {
        const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (err < 0 || dup2(err, STDERR_FILENO) < 0) {
            _exit(3);
        }
        if (fileLimit != RLIM_INFINITY) {
            // A write past the limit fails with EFBIG instead of killing the process.
            signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{fileLimit, fileLimit};
            if (setrlimit(RLIMIT_FSIZE, &limit) != 0) {
                _exit(3);
            }
        }
        bool ok = true;
        {
            Game game(settingsPath);
            ok = game.playUntil([&] { return game.board() != nullptr; }, 3000) &&
                 game.playUntil([&] { return game.autoplay->movesMade() >= 5; }, 3000) &&
                 game.leaveThroughBackMenu() &&
                 game.playUntil([&] { return game.board() != nullptr; }, 3000);
        }
        _exit(ok ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (WIFSIGNALED(status)) {
        return 128 + WTERMSIG(status);
    }
    return WEXITSTATUS(status);
}

// Mounts a small memory file system on a folder and unmounts it at the end.
class SmallDisk {
  public:
    SmallDisk(const std::string& folder, const char* size) : folder_(folder) {
        const std::string options = std::string("size=") + size;
        mounted_ =
            mount("tmpfs", folder.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) == 0;
    }
    ~SmallDisk() {
        if (mounted_) {
            umount2(folder_.c_str(), MNT_DETACH);
        }
    }
    bool mounted() const { return mounted_; }

    // Fills the disk, then frees a single block: the next file of more than that fails mid-write.
    bool fillAllButOneBlock() {
        const std::string filler = folder_ + "/filler";
        const int fd = ::open(filler.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0) {
            return false;
        }
        const std::string chunk(4096, 'x');
        off_t size = 0;
        int error = 0;
        for (;;) {
            const ssize_t n = ::write(fd, chunk.data(), chunk.size());
            if (n <= 0) {
                error = errno;
                break;
            }
            size += n;
        }
        struct statvfs fs {};
        fstatvfs(fd, &fs);
        const off_t block = static_cast<off_t>(fs.f_bsize);
        const bool ok = error == ENOSPC && size > block && ftruncate(fd, size - block) == 0;
        ::close(fd);
        return ok;
    }

  private:
    std::string folder_;
    bool mounted_ = false;
};

struct FullDiskCase {
    const char* name;
    bool tmpfs;  // a real full file system; otherwise a file size limit on the process
};

void PrintTo(const FullDiskCase& c, std::ostream* os) {
    *os << c.name;
}

const FullDiskCase kFullDisk[] = {{"MemoryDiskRunsFull", true}, {"FileSizeLimitReached", false}};

class DiskFullDuringWrite : public ::testing::TestWithParam<FullDiskCase> {};

TEST_P(DiskFullDuringWrite, OldFileSurvivesWholeAndGamePlaysOn) {
    TempDir dir;
    const std::string old = savedGameFile(dir);
    ASSERT_GT(old.size(), 4096u + 1024u) << "a saved game is expected to span two blocks";

    const std::string disk = dir.file("disk");
    std::filesystem::create_directory(disk);
    std::optional<SmallDisk> small;
    rlim_t limit = RLIM_INFINITY;
    if (GetParam().tmpfs) {
        small.emplace(disk, "64k");
        if (!small->mounted()) {
            GTEST_SKIP() << "no memory file system can be mounted here (" << std::strerror(errno)
                         << "); the file size limit case covers the write path";
        }
    } else {
        // Every rewrite is about as long as the old file; half of it stops each one midway.
        limit = old.size() / 2;
    }
    const std::string path = disk + "/zindara.dat";
    writeWholeFile(path, old);
    if (small) {
        ASSERT_TRUE(small->fillAllButOneBlock());
    }

    const std::string errPath = dir.file("stderr.txt");
    EXPECT_EQ(playInChild(path, errPath, limit), 0) << readWholeFile(errPath).value_or("");

    EXPECT_EQ(readWholeFile(path), old) << "the settings file was damaged";
    const std::string err = readWholeFile(errPath).value_or("");
    EXPECT_EQ(countOf(err, "settings cannot be saved"), 1) << err;
    EXPECT_NE(err.find(path), std::string::npos) << err;
    // The file was begun and broke off: the write itself failed, not its creation.
    EXPECT_NE(err.find("writing failed"), std::string::npos) << err;
    for (const auto& entry : std::filesystem::directory_iterator(disk)) {
        EXPECT_EQ(entry.path().string().find(".tmp"), std::string::npos) << entry.path();
    }
    // What the next start reads: the stored game, whole.
    SettingsFile store(path, false);
    store.SetKey(kSettingsKey);
    EXPECT_EQ(store.GetFlag("Save-Countdown", "SAVED", 0), 1);
    EXPECT_EQ(store.GetInt("Save-Countdown", "LEVEL", 0), 2);
    for (int col = 0; col < 8; ++col) {
        for (int row = 0; row < 8; ++row) {
            const std::string key = "P-ID-" + std::to_string(col) + "-" + std::to_string(row);
            EXPECT_NE(store.GetInt("Save-Countdown", key.c_str(), -100), -100) << key;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Faults, DiskFullDuringWrite, ::testing::ValuesIn(kFullDisk),
                         [](const auto& info) { return std::string(info.param.name); });

// --- A settings file replaced by garbage ------------------------------------------------------

struct GarbageCase {
    const char* name;
    std::string (*make)(const std::string& savedGame);
    bool defaultsExpected;  // nothing of the old file can be read
};

void PrintTo(const GarbageCase& c, std::ostream* os) {
    *os << c.name;
}

const GarbageCase kGarbage[] = {
    {"RandomBytes",
     [](const std::string&) {
         std::mt19937 random(7);
         std::string bytes(20000, '\0');
         for (char& c : bytes) {
             c = static_cast<char>(random());
         }
         return bytes;
     },
     true},
    {"PlainText",
     [](const std::string&) {
         return std::string(
             "[Save-Countdown]\nSAVED=1\nLEVEL=9\nTOTPOINTS=999999\n[options]\nsoundenabled=0\n"
             "Dear diary, today I lost my highscores.\n");
     },
     true},
    {"ScrambledButTruncated",
     [](const std::string& saved) { return saved.substr(0, saved.size() * 3 / 5 + 1); }, false},
    {"ScrambledDigitsShuffled",
     [](const std::string& saved) {
         std::string bytes = saved;
         std::mt19937 random(11);
         for (char& c : bytes) {
             if (c >= '0' && c <= '9' && random() % 4 == 0) {
                 c = static_cast<char>('0' + random() % 10);
             }
         }
         return bytes;
     },
     false},
    {"EmptyFile", [](const std::string&) { return std::string(); }, true},
    {"OnlyNulBytes", [](const std::string&) { return std::string(5000, '\0'); }, true},
};

class GarbageSettings : public ::testing::TestWithParam<GarbageCase> {
  protected:
    static void SetUpTestSuite() {
        saved_ = new TempDir;
        savedGame_ = new std::string(savedGameFile(*saved_));
    }
    static void TearDownTestSuite() {
        delete savedGame_;
        delete saved_;
    }
    static TempDir* saved_;
    static std::string* savedGame_;
};

TempDir* GarbageSettings::saved_ = nullptr;
std::string* GarbageSettings::savedGame_ = nullptr;

TEST_P(GarbageSettings, GamePlaysOnWithDefaults) {
    TempDir dir;
    const std::string path = dir.file("zindara.dat");
    writeWholeFile(path, GetParam().make(*savedGame_));
    {
        Game game(path);
        ASSERT_TRUE(game.playUntil([&] { return game.board() != nullptr; }, 3000))
            << "no game could be started";
        const GameGrid& first = *game.board();
        if (GetParam().defaultsExpected) {
            // A new timed game, as on a first start.
            EXPECT_EQ(first.timed, 1);
            EXPECT_EQ(first.level, 1);
            EXPECT_EQ(first.maxTime, 3000u);
            EXPECT_EQ(first.totalPoints(), 0);
            EXPECT_EQ(first.soundOn, 1);
        }
        for (int col = 0; col < first.gridCols; ++col) {
            for (int row = 0; row < first.gridRows; ++row) {
                const Cell& c = first.cell(col, row);
                EXPECT_TRUE(c.isBonus ? c.item >= 0 && c.item < first.bonusKinds
                                      : c.item >= 0 && c.item < first.itemKinds)
                    << "cell " << col << "," << row << " holds item " << int{c.item};
            }
        }
        EXPECT_TRUE(game.playUntil([&] { return game.autoplay->movesMade() >= 20; }, 6000));
        EXPECT_TRUE(game.leaveThroughBackMenu());
    }
    // The game wrote a sound file over the garbage: it reads back as the game left it.
    SettingsFile store(path, false);
    store.SetKey(kSettingsKey);
    EXPECT_EQ(store.GetFlag("Save-Countdown", "SAVED", 0), 1);
    EXPECT_GT(store.GetInt("Save-Countdown", "TOTPOINTS", 0), 0);
}

INSTANTIATE_TEST_SUITE_P(Faults, GarbageSettings, ::testing::ValuesIn(kGarbage),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zindara::faults
