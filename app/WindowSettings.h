// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/WindowPlacement.h"
#include "settings/SettingsFile.h"

namespace zindara {

// The window's size and fullscreen state live in a section of their own, which nothing else in
// the settings file reads. A missing or broken entry reads as "not known".
constexpr const char* kWindowSection = "Window";

WindowPlacement loadWindowPlacement(SettingsFile& settings);
void storeWindowPlacement(SettingsFile& settings, const WindowPlacement& placement);

}  // namespace zindara
