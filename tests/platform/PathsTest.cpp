// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/Paths.h"

namespace zindara {
namespace {

namespace fs = std::filesystem;

// Checks where the data file goes: beside the program if its folder is writable and holds no
// installed game, otherwise under XDG_DATA_HOME, then HOME, then the home folder in the password
// database. Tests pin the variables they depend on with EnvVar objects before they call the path
// functions. An EnvVar changes one variable for its scope, and its destructor restores the earlier
// state, so one test's settings do not reach the next. Folders that a test creates carry the
// process id, which keeps parallel runs apart.
class EnvVar {
  public:
    EnvVar(const char* name, const char* value) : name_(name) {
        const char* old = std::getenv(name);
        had_ = old != nullptr;
        // Copied before the environment changes, because setenv may invalidate the pointer that
        // getenv returned.
        old_ = had_ ? old : "";
        // Null unsets the variable, while "" sets it to an empty value; the tests use both as
        // separate cases.
        value != nullptr ? setenv(name, value, 1) : unsetenv(name);
    }
    ~EnvVar() { had_ ? setenv(name_, old_.c_str(), 1) : unsetenv(name_); }

  private:
    // Kept as a pointer, so the name must outlive the object; string literals do.
    const char* name_;
    // Tells a variable that was unset from one that was empty, which old_ alone cannot.
    bool had_;
    std::string old_;
};

TEST(Paths, ProgramFolderHoldsTheRunningProgram) {
    const std::string folder = programFolder();
    ASSERT_FALSE(folder.empty());
    // The closing slash lets a file name be appended directly.
    EXPECT_EQ(folder.back(), '/');
    EXPECT_TRUE(std::filesystem::exists(folder + "test_platform") ||
                std::filesystem::is_directory(folder));
}

TEST(Paths, WritableProgramFolderKeepsTheFileBesideIt) {
    const std::string folder = ::testing::TempDir();
    // An absolute folder that would win if the program folder were not tried first.
    EnvVar xdg("XDG_DATA_HOME", "/somewhere/else");
    EXPECT_EQ(dataFilePathIn(folder, "zindara.dat"), folder + "zindara.dat");
}

TEST(Paths, UnwritableProgramFolderFallsBackToXdgDataHome) {
    // A folder that does not exist cannot be written, which forces the fallback.
    const std::string installed = "/nonexistent-zindara-folder/";
    struct Case {
        const char* xdg;
        const char* home;
        std::string expected;
    };
    const Case cases[] = {
        {"/data/home", "/home/pirate", "/data/home/zindara/zindara.dat"},
        {nullptr, "/home/pirate", "/home/pirate/.local/share/zindara/zindara.dat"},
        // A relative XDG_DATA_HOME is invalid and ignored.
        {"relative/dir", "/home/pirate", "/home/pirate/.local/share/zindara/zindara.dat"},
        {"", "/home/pirate", "/home/pirate/.local/share/zindara/zindara.dat"},
    };
    for (const Case& c : cases) {
        EnvVar xdg("XDG_DATA_HOME", c.xdg);
        EnvVar home("HOME", c.home);
        EXPECT_EQ(dataFilePathIn(installed, "zindara.dat"), c.expected)
            << (c.xdg ? c.xdg : "(unset)") << " " << (c.home ? c.home : "(unset)");
    }
}

// Root started without HOME (a service, `env -i`) has a home all the same; the program's own
// folder, here a system one, is never where its file goes.
TEST(Paths, WithoutHomeThePasswordDatabaseGivesTheFolder) {
    EnvVar xdg("XDG_DATA_HOME", nullptr);
    const passwd* me = getpwuid(getuid());
    ASSERT_NE(me, nullptr);
    const std::string expected = std::string(me->pw_dir) + "/.local/share/zindara/zindara.dat";
    // The cast gives the null a type, so that the list is deduced as one of const char*.
    for (const char* home : {static_cast<const char*>(nullptr), "", "relative"}) {
        EnvVar unset("HOME", home);
        EXPECT_EQ(homeFolder(), me->pw_dir);
        EXPECT_EQ(dataFilePathIn("/usr/games/", "zindara.dat"), expected);
        EXPECT_EQ(dataFilePathIn("/nonexistent-zindara-folder/", "zindara.dat"), expected);
    }
}

// Folders a player can write that still hold an installed game: cmake --install --prefix
// ~/.local, a games or libexec folder under any prefix, a folder on $PATH. A build folder is
// not one of them.
TEST(Paths, AnInstalledGameInAFolderOfThePlayersKeepsItsFileInTheDataFolder) {
    const fs::path root =
        fs::path(::testing::TempDir()) / ("zindara-paths-" + std::to_string(getpid()));
    const fs::path home = root / "home";
    EnvVar xdg("XDG_DATA_HOME", nullptr);
    EnvVar homeVar("HOME", home.c_str());
    const fs::path onPath = root / "tools";
    // The search has to get past a missing folder, an empty entry and a relative one, and match
    // the last entry despite its closing slash.
    const std::string searched = "/nonexistent-zindara-bin::relative:" + onPath.string() + "/";
    EnvVar path("PATH", searched.c_str());
    const std::string data = home.string() + "/.local/share/zindara/zindara.dat";
    struct Case {
        fs::path folder;
        bool installed;
    };
    const Case cases[] = {
        {home / ".local" / "bin", true},
        {root / "srv" / "games", true},
        {root / "prefix" / "libexec", true},
        {root / "prefix" / "libexec" / "zindara", true},
        {onPath, true},
        {root / "src" / "zindara" / "build", false},
        {root / "bin-tools", false},
    };
    for (const Case& c : cases) {
        // The folders are created and writable, so a file sent to the data folder went there
        // because of the installed check, not for lack of permission.
        fs::create_directories(c.folder);
        const std::string folder = c.folder.string() + "/";
        EXPECT_EQ(isInstalledFolder(folder), c.installed) << folder;
        EXPECT_EQ(dataFilePathIn(folder, "zindara.dat"),
                  c.installed ? data : folder + "zindara.dat")
            << folder;
    }
    fs::remove_all(root);
}

TEST(Paths, AGameInTheSystemFoldersKeepsItsFileInTheUserFolderEvenForRoot) {
    EnvVar xdg("XDG_DATA_HOME", "/data/home");
    // Root can write these folders, so a test for writability alone would choose them.
    for (const char* folder : {"/usr/bin/", "/usr/games/", "/opt/zindara/", "/bin/"}) {
        EXPECT_EQ(dataFilePathIn(folder, "zindara.dat"), "/data/home/zindara/zindara.dat")
            << folder;
    }
}

TEST(Paths, ParentFoldersAreCreatedOnDemand) {
    const std::string root = ::testing::TempDir() + "zindara-paths-" + std::to_string(getpid());
    const std::string file = root + "/share/zindara/zindara.dat";
    EXPECT_TRUE(makeParentFolders(file));
    EXPECT_TRUE(std::filesystem::is_directory(root + "/share/zindara"));
    EXPECT_TRUE(makeParentFolders(file));  // already there
    // A bare name has no parent to create, which counts as success.
    EXPECT_TRUE(makeParentFolders("zindara.dat"));
    // A plain file where a folder should be.
    std::filesystem::remove(root + "/share/zindara");
    {
        // The name is free again: makeParentFolders made the folder but not the file, so the
        // folder was empty and could be removed.
        std::FILE* f = std::fopen((root + "/share/zindara").c_str(), "w");
        if (f)
            std::fclose(f);
    }
    EXPECT_FALSE(makeParentFolders(file));
    std::filesystem::remove_all(root);
}

}  // namespace
}  // namespace zindara
