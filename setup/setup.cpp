// SPDX-License-Identifier: GPL-3.0-or-later
#include "setup/setup.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace {

// The user's applications folder, without a trailing '/'; false when there is none to find.
bool applicationsFolder(char* out, std::size_t size) {
    // A relative XDG_DATA_HOME is invalid and must be ignored.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    int n = -1;
    if (xdg != nullptr && xdg[0] == '/') {
        n = std::snprintf(out, size, "%s/applications", xdg);
    } else {
        const char* home = std::getenv("HOME");
        if (home == nullptr || home[0] != '/') {
            return false;
        }
        n = std::snprintf(out, size, "%s/.local/share/applications", home);
    }
    return n > 0 && static_cast<std::size_t>(n) < size;
}

void deleteShortcuts() {
    char folder[4096];
    if (!applicationsFolder(folder, sizeof folder)) {
        return;
    }
    char path[4096 + 32];
    // A cut-off path could name another file: only delete what was formatted in full.
    int n = std::snprintf(path, sizeof path, "%s/zindara.desktop", folder);
    if (n > 0 && static_cast<std::size_t>(n) < sizeof path) {
        ::unlink(path);
    }
    for (int i = 0; i <= 9; ++i) {
        n = std::snprintf(path, sizeof path, "%s/zindara (%d).desktop", folder, i);
        if (n > 0 && static_cast<std::size_t>(n) < sizeof path) {
            ::unlink(path);
        }
    }
}

}  // namespace

extern "C" {

int Install_Init(void) {
    deleteShortcuts();
    return 0;
}

int Install_Exit(void) {
    return 0;
}

int Uninstall_Init(void) {
    return 0;
}

int Uninstall_Exit(void) {
    deleteShortcuts();
    return 0;
}

}  // extern "C"
