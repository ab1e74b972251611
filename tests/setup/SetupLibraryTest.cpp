// SPDX-License-Identifier: GPL-3.0-or-later
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

#ifndef ZINDARA_SETUP_LIBRARY
// Adjacent string literals join at compile time, so ZINDARA_BINARY_DIR has to be a string literal
// too. An override must also be a plain literal, since the nm command below pastes this macro into
// its own text.
#define ZINDARA_SETUP_LIBRARY ZINDARA_BINARY_DIR "/setup/libzindara-setup.so"
#endif
#ifndef ZINDARA_SETUP_RUN
#define ZINDARA_SETUP_RUN ZINDARA_BINARY_DIR "/setup/zindara-setup-run"
#endif

using Export = int (*)();

// Keeps one environment variable changed for the life of the object.
class ScopedEnv {
  public:
    // The old value is copied into a string because the pointer from getenv may go stale once
    // setenv runs. The name is kept as a bare pointer and must outlive the object. A null value
    // unsets the variable.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) {
            old_ = old;
        }
        if (value != nullptr) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    // An empty optional means the variable was unset before, which differs from a variable set to
    // "". Nested objects for one name unwind in reverse order, so the outermost restores the
    // original value.
    ~ScopedEnv() {
        if (old_) {
            setenv(name_, old_->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }

  private:
    const char* name_;
    std::optional<std::string> old_;
};

class SetupLibraryTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // RTLD_NOW resolves the library's symbols here, so an unresolved one fails in SetUp
        // instead of in the middle of a test.
        library_ = dlopen(ZINDARA_SETUP_LIBRARY, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(library_, nullptr) << dlerror();
        // mkdtemp writes the unique suffix over the X characters, so this must be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/zindara-setup-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root_ = pattern;
        // Only the path is built; the folder appears when touch or a test creates it.
        apps_ = root_ / "data" / "applications";
    }
    void TearDown() override {
        // TearDown still runs after a fatal failure in SetUp, so the handle can be null here.
        if (library_ != nullptr) {
            dlclose(library_);
        }
        // The error_code overload reports failure without throwing. If SetUp stopped early, root_
        // is empty and nothing is removed.
        std::error_code ec;
        fs::remove_all(root_, ec);
    }

    // dlsym yields null for a missing name, and tests that call the result directly do not check
    // for that.
    Export get(const char* name) const { return reinterpret_cast<Export>(dlsym(library_, name)); }
    static void touch(const fs::path& file) {
        fs::create_directories(file.parent_path());
        std::ofstream(file) << "[Desktop Entry]\n";
    }
    // Folders are listed as well as files, so "games" is an entry of its own. Iteration order is
    // unspecified, hence the sort. The folder must exist, or the iterator throws.
    std::vector<std::string> remaining() const {
        std::vector<std::string> names;
        for (const auto& e : fs::recursive_directory_iterator(apps_)) {
            names.push_back(fs::relative(e.path(), apps_).string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }
    // Every shortcut the cleaner owns, and neighbours it must leave alone.
    void populate() const {
        touch(apps_ / "zindara.desktop");
        // The digits 0 to 9 give ten names, which with the plain one above make eleven shortcuts.
        for (int i = 0; i <= 9; ++i) {
            touch(apps_ / ("zindara (" + std::to_string(i) + ").desktop"));
        }
        // Each name is a near miss: two digits, a sign, no space, an extra suffix, another case,
        // another extension, or a subfolder.
        for (const char* keep :
             {"zindara (10).desktop", "zindara (-1).desktop", "zindara(1).desktop",
              "zindara.desktop.bak", "Zindara.desktop", "other.desktop", "zindara (1).lnk",
              "games/zindara.desktop", "games/zindara (0).desktop"}) {
            touch(apps_ / keep);
        }
    }
    static std::vector<std::string> survivors() {
        std::vector<std::string> names = {"Zindara.desktop",
                                          "games",
                                          "games/zindara (0).desktop",
                                          "games/zindara.desktop",
                                          "other.desktop",
                                          "zindara (-1).desktop",
                                          "zindara (1).lnk",
                                          "zindara (10).desktop",
                                          "zindara(1).desktop",
                                          "zindara.desktop.bak"};
        std::sort(names.begin(), names.end());
        return names;
    }

    void* library_ = nullptr;
    fs::path root_;
    fs::path apps_;
};

TEST_F(SetupLibraryTest, ExportsTheFourEntryPointsOnly) {
    for (const char* name : {"Install_Init", "Install_Exit", "Uninstall_Init", "Uninstall_Exit"}) {
        EXPECT_NE(get(name), nullptr) << name;
    }
    // Nothing else is exported: the dynamic symbol table defines the four names and no other.
    FILE* nm = popen("nm -D --defined-only '" ZINDARA_SETUP_LIBRARY "'", "r");
    ASSERT_NE(nm, nullptr);
    std::vector<std::string> defined;
    char line[512];
    while (fgets(line, sizeof line, nm) != nullptr) {
        std::string name = line;
        // A line such as "0000000000001139 T Install_Init\n" is cut after its last space to
        // "Install_Init\n", then pop_back drops the newline.
        name = name.substr(name.rfind(' ') + 1);
        name.pop_back();
        defined.push_back(name);
    }
    // A failing or absent nm gives a nonzero status and stops the test before the names are
    // compared.
    ASSERT_EQ(pclose(nm), 0);
    std::sort(defined.begin(), defined.end());
    EXPECT_EQ(defined, (std::vector<std::string>{"Install_Exit", "Install_Init", "Uninstall_Exit",
                                                 "Uninstall_Init"}));
}

TEST_F(SetupLibraryTest, EveryExportReturnsZeroWithoutShortcuts) {
    const ScopedEnv xdg("XDG_DATA_HOME", (root_ / "data").c_str());
    for (const char* name : {"Install_Init", "Install_Exit", "Uninstall_Init", "Uninstall_Exit"}) {
        EXPECT_EQ(get(name)(), 0) << name << " without the folder";
    }
    fs::create_directories(apps_);
    for (const char* name : {"Install_Init", "Install_Exit", "Uninstall_Init", "Uninstall_Exit"}) {
        EXPECT_EQ(get(name)(), 0) << name << " with an empty folder";
    }
    // This shadows the outer value until the end of the test, leaving the exports with neither
    // variable to build a path from.
    const ScopedEnv noXdg("XDG_DATA_HOME", nullptr);
    const ScopedEnv noHome("HOME", nullptr);
    EXPECT_EQ(get("Install_Init")(), 0);
    EXPECT_EQ(get("Uninstall_Exit")(), 0);
}

TEST_F(SetupLibraryTest, DeletingExportsRemoveExactlyTheElevenShortcuts) {
    const ScopedEnv xdg("XDG_DATA_HOME", (root_ / "data").c_str());
    for (const char* name : {"Install_Init", "Uninstall_Exit"}) {
        // Refilled on each pass, because the previous export has already deleted the shortcuts.
        populate();
        EXPECT_EQ(get(name)(), 0);
        EXPECT_EQ(remaining(), survivors()) << name;
    }
}

TEST_F(SetupLibraryTest, NonDeletingExportsTouchNothing) {
    const ScopedEnv xdg("XDG_DATA_HOME", (root_ / "data").c_str());
    populate();
    const std::vector<std::string> before = remaining();
    EXPECT_EQ(get("Install_Exit")(), 0);
    EXPECT_EQ(get("Uninstall_Init")(), 0);
    EXPECT_EQ(remaining(), before);
}

TEST_F(SetupLibraryTest, FallsBackToHomeWhenXdgDataHomeIsUnsetOrRelative) {
    // populate and remaining both work on apps_, so redirecting it moves the whole check under
    // HOME.
    apps_ = root_ / ".local" / "share" / "applications";
    const ScopedEnv home("HOME", root_.c_str());
    // The cast gives the list a single element type; a bare nullptr beside string literals would
    // not deduce.
    for (const char* xdgValue : {static_cast<const char*>(nullptr), "", "relative/data"}) {
        const ScopedEnv xdg("XDG_DATA_HOME", xdgValue);
        populate();
        EXPECT_EQ(get("Install_Init")(), 0);
        EXPECT_EQ(remaining(), survivors()) << (xdgValue ? xdgValue : "(unset)");
    }
}

TEST_F(SetupLibraryTest, AFolderInPlaceOfAShortcutStays) {
    const ScopedEnv xdg("XDG_DATA_HOME", (root_ / "data").c_str());
    // touch creates parent folders, so "zindara.desktop" becomes a folder holding a file. The
    // numbered shortcut next to it shows that the others are still deleted.
    touch(apps_ / "zindara.desktop" / "inside");
    touch(apps_ / "zindara (3).desktop");
    EXPECT_EQ(get("Uninstall_Exit")(), 0);
    EXPECT_TRUE(fs::exists(apps_ / "zindara.desktop" / "inside"));
    EXPECT_FALSE(fs::exists(apps_ / "zindara (3).desktop"));
}

int runLoader(const std::string& args, const fs::path& data) {
    // args stays outside the quotes so that the shell splits it: "" passes no argument and
    // "Install_Init extra" passes two. The variable applies to this one command and leaves the
    // test process unchanged.
    const std::string command =
        "XDG_DATA_HOME='" + data.string() + "' '" ZINDARA_SETUP_RUN "' " + args + " 2>/dev/null";
    const int status = std::system(command.c_str());
    // An abnormal end maps to -1, which matches none of the exit codes the tests expect.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(SetupLibraryTest, LoaderCallsTheNamedExport) {
    populate();
    EXPECT_EQ(runLoader("Install_Exit", root_ / "data"), 0);
    EXPECT_TRUE(fs::exists(apps_ / "zindara.desktop"));
    EXPECT_EQ(runLoader("Uninstall_Exit", root_ / "data"), 0);
    EXPECT_EQ(remaining(), survivors());

    // A missing, extra, wrongly cased, unknown or partial name must each give exit code 2,
    // distinct from the 1 for a missing library.
    for (const char* bad : {"", "Install_Init extra", "install_init", "main", "Install"}) {
        EXPECT_EQ(runLoader(bad, root_ / "data"), 2) << '"' << bad << '"';
    }
}

TEST_F(SetupLibraryTest, LoaderWithoutItsLibraryFailsQuietly) {
    // A loader copied away from its library reports and exits 1: scripts ignore that.
    const fs::path lone = root_ / "zindara-setup-run";
    fs::copy_file(ZINDARA_SETUP_RUN, lone);
    const std::string command = "'" + lone.string() + "' Install_Init 2>/dev/null";
    const int status = std::system(command.c_str());
    // Checked first because WEXITSTATUS has meaning only after a normal exit.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
}

}  // namespace
