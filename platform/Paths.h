// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace zindara {

// The folder of the running program, with a trailing '/'; empty when it cannot be determined.
std::string programFolder();

// Where a data file of the game lives: beside the program when that folder is writable,
// otherwise in $XDG_DATA_HOME/zindara/ (default ~/.local/share/zindara/), created on first use.
std::string dataFilePath(const std::string& fileName);

// The same decision for a given program folder (with its trailing '/').
std::string dataFilePathIn(const std::string& programFolder, const std::string& fileName);

// $XDG_DATA_HOME/zindara/ (an absolute XDG_DATA_HOME only), else ~/.local/share/zindara/;
// empty when neither variable helps.
std::string xdgDataFolder();

// Creates the folders of a file's path; false when they cannot be made.
bool makeParentFolders(const std::string& filePath);

}  // namespace zindara
