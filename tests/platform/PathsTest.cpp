// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/Paths.h"

namespace zindara {
namespace {

class EnvVar {
  public:
    EnvVar(const char* name, const char* value) : name_(name) {
        const char* old = std::getenv(name);
        had_ = old != nullptr;
        old_ = had_ ? old : "";
        value != nullptr ? setenv(name, value, 1) : unsetenv(name);
    }
    ~EnvVar() { had_ ? setenv(name_, old_.c_str(), 1) : unsetenv(name_); }

  private:
    const char* name_;
    bool had_;
    std::string old_;
};

TEST(Paths, ProgramFolderHoldsTheRunningProgram) {
    const std::string folder = programFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.back(), '/');
    EXPECT_TRUE(std::filesystem::exists(folder + "test_platform") ||
                std::filesystem::is_directory(folder));
}

TEST(Paths, WritableProgramFolderKeepsTheFileBesideIt) {
    const std::string folder = ::testing::TempDir();
    EnvVar xdg("XDG_DATA_HOME", "/somewhere/else");
    EXPECT_EQ(dataFilePathIn(folder, "zindara.dat"), folder + "zindara.dat");
}

TEST(Paths, UnwritableProgramFolderFallsBackToXdgDataHome) {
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
        // With neither there is nowhere better than beside the program.
        {nullptr, nullptr, installed + "zindara.dat"},
    };
    for (const Case& c : cases) {
        EnvVar xdg("XDG_DATA_HOME", c.xdg);
        EnvVar home("HOME", c.home);
        EXPECT_EQ(dataFilePathIn(installed, "zindara.dat"), c.expected)
            << (c.xdg ? c.xdg : "(unset)") << " " << (c.home ? c.home : "(unset)");
    }
}

TEST(Paths, AGameInTheSystemFoldersKeepsItsFileInTheUserFolderEvenForRoot) {
    EnvVar xdg("XDG_DATA_HOME", "/data/home");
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
    EXPECT_TRUE(makeParentFolders("zindara.dat"));
    // A plain file where a folder should be.
    std::filesystem::remove(root + "/share/zindara");
    {
        std::FILE* f = std::fopen((root + "/share/zindara").c_str(), "w");
        if (f)
            std::fclose(f);
    }
    EXPECT_FALSE(makeParentFolders(file));
    std::filesystem::remove_all(root);
}

}  // namespace
}  // namespace zindara
