// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Paths.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace zindara {

std::string programFolder() {
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec || exe.empty()) {
        return {};
    }
    std::string folder = exe.parent_path().string();
    if (folder.empty() || folder.back() != '/') {
        folder += '/';
    }
    return folder;
}

std::string xdgDataFolder() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg != nullptr && xdg[0] == '/') {
        return std::string(xdg) + "/zindara/";
    }
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] != '\0') {
        return std::string(home) + "/.local/share/zindara/";
    }
    return {};
}

std::string dataFilePath(const std::string& fileName) {
    return dataFilePathIn(programFolder(), fileName);
}

std::string dataFilePathIn(const std::string& beside, const std::string& fileName) {
    // A game unpacked in a home folder keeps its file beside itself. An installed game's folder
    // is not writable, and one in the system's own folders counts as installed even for root,
    // so that nobody's highscores end up in /usr/bin.
    const bool systemFolder = beside.rfind("/usr/", 0) == 0 || beside.rfind("/bin/", 0) == 0 ||
                              beside.rfind("/opt/", 0) == 0 || beside.rfind("/snap/", 0) == 0;
    if (!beside.empty() && !systemFolder && access(beside.c_str(), W_OK) == 0) {
        return beside + fileName;
    }
    const std::string data = xdgDataFolder();
    if (data.empty()) {
        return beside + fileName;
    }
    return data + fileName;
}

bool makeParentFolders(const std::string& filePath) {
    const std::filesystem::path parent = std::filesystem::path(filePath).parent_path();
    if (parent.empty()) {
        return true;
    }
    // Folder by folder, each one the game makes private to the player.
    std::filesystem::path made;
    for (const std::filesystem::path& part : parent) {
        made /= part;
        if (::mkdir(made.c_str(), 0700) != 0 && errno != EEXIST) {
            return false;
        }
    }
    std::error_code ec;
    return std::filesystem::is_directory(parent, ec);
}

}  // namespace zindara
