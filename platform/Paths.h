// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace zindara {

// The folder of the running program, with a trailing '/'; empty when it cannot be determined.
std::string programFolder();

// Where a data file of the game lives: beside the program when it runs from a folder of its own
// that it can write (a build folder), otherwise in $XDG_DATA_HOME/zindara/ (default
// ~/.local/share/zindara/), created on first use.
std::string dataFilePath(const std::string& fileName);

// Whether a program folder (with its trailing '/') holds an installed game: one of the system's
// folders, a folder named bin, sbin, games or libexec (or one below libexec), or a folder on
// $PATH.
bool isInstalledFolder(const std::string& folder);

// $HOME when it is an absolute path, else the user's folder from the password database; empty
// when neither knows one.
std::string homeFolder();

// The same decision for a given program folder (with its trailing '/').
std::string dataFilePathIn(const std::string& programFolder, const std::string& fileName);

// $XDG_DATA_HOME/zindara/ (an absolute XDG_DATA_HOME only), else the home folder's
// .local/share/zindara/; empty when no home folder is known.
std::string xdgDataFolder();

// Creates the missing folders of a file's path, each 0700; false when they cannot be made.
bool makeParentFolders(const std::string& filePath);

}  // namespace zindara
