// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Paths.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <system_error>

namespace zindara {

namespace {

namespace fs = std::filesystem;

bool sameFolder(const fs::path& a, const fs::path& b) {
    std::error_code ec;
    return fs::equivalent(a, b, ec) && !ec;
}

}  // namespace

std::string programFolder() {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec || exe.empty()) {
        return {};
    }
    std::string folder = exe.parent_path().string();
    if (folder.empty() || folder.back() != '/') {
        folder += '/';
    }
    return folder;
}

std::string homeFolder() {
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/') {
        return home;
    }
    // Root started by a service, or anyone whose HOME was cleared: the password database
    // still knows the folder.
    if (const passwd* entry = ::getpwuid(::getuid());
        entry != nullptr && entry->pw_dir != nullptr && entry->pw_dir[0] == '/') {
        return entry->pw_dir;
    }
    return {};
}

std::string xdgDataFolder() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg != nullptr && xdg[0] == '/') {
        return std::string(xdg) + "/zindara/";
    }
    const std::string home = homeFolder();
    if (!home.empty()) {
        return home + (home.back() == '/' ? "" : "/") + ".local/share/zindara/";
    }
    return {};
}

bool isInstalledFolder(const std::string& folder) {
    // The system's own folders, even where root could write.
    for (const char* prefix : {"/usr/", "/bin/", "/sbin/", "/opt/", "/snap/"}) {
        if (folder.rfind(prefix, 0) == 0) {
            return true;
        }
    }
    // Where an installation puts programs, under any prefix (~/.local/bin, /srv/games, ...).
    fs::path path(folder);
    if (!path.has_filename()) {
        path = path.parent_path();
    }
    const std::string name = path.filename().string();
    const std::string parent = path.parent_path().filename().string();
    if (name == "bin" || name == "games" || name == "libexec" || name == "sbin" ||
        parent == "libexec") {
        return true;
    }
    // Any folder the shell finds programs in.
    const char* searched = std::getenv("PATH");
    std::string_view rest = searched != nullptr ? searched : "";
    while (!rest.empty()) {
        const std::size_t colon = rest.find(':');
        const std::string_view entry = rest.substr(0, colon);
        rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
        if (!entry.empty() && entry[0] == '/' && sameFolder(fs::path(entry), path)) {
            return true;
        }
    }
    return false;
}

std::string dataFilePath(const std::string& fileName) {
    return dataFilePathIn(programFolder(), fileName);
}

std::string dataFilePathIn(const std::string& beside, const std::string& fileName) {
    // A game run from a folder of its own (a build folder, an unpacked copy) keeps its file
    // beside itself; an installed one keeps it in the player's data folder.
    const bool installed = !beside.empty() && isInstalledFolder(beside);
    if (!beside.empty() && !installed && ::access(beside.c_str(), W_OK) == 0) {
        return beside + fileName;
    }
    const std::string data = xdgDataFolder();
    if (!data.empty()) {
        return data + fileName;
    }
    // Nobody's home is known: never a system folder, at worst the working folder.
    return installed ? fileName : beside + fileName;
}

bool makeParentFolders(const std::string& filePath) {
    const fs::path parent = fs::path(filePath).parent_path();
    if (parent.empty()) {
        return true;
    }
    // Folder by folder, each one the game makes private to the player.
    fs::path made;
    for (const fs::path& part : parent) {
        made /= part;
        // Some systems answer a mkdir of the root with another error than EEXIST.
        std::error_code exists;
        if (::mkdir(made.c_str(), 0700) != 0 && errno != EEXIST &&
            !std::filesystem::is_directory(made, exists)) {
            return false;
        }
    }
    std::error_code ec;
    return fs::is_directory(parent, ec);
}

}  // namespace zindara
