// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/WindowSettings.h"

namespace zindara {

WindowPlacement loadWindowPlacement(SettingsFile& settings) {
    // Three reads of a small file, and no write: looking must not create or touch the file.
    WindowPlacement p;
    p.width = settings.GetInt(kWindowSection, "WIDTH", 0);
    p.height = settings.GetInt(kWindowSection, "HEIGHT", 0);
    p.fullscreen = settings.GetFlag(kWindowSection, "FULLSCREEN", 0) != 0;
    return p;
}

void storeWindowPlacement(SettingsFile& settings, const WindowPlacement& placement) {
    settings.Load();
    settings.SetInt(kWindowSection, "WIDTH", placement.width);
    settings.SetInt(kWindowSection, "HEIGHT", placement.height);
    settings.SetFlag(kWindowSection, "FULLSCREEN", placement.fullscreen ? 1 : 0);
    settings.Save();
}

}  // namespace zindara
