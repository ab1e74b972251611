// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <span>

namespace zindara {

// The help page, 173 lines in the help font: rules in capitals with illustrations a..h.
std::span<const char* const> helpLines();
// The credits roll, 76 lines in the credits font.
std::span<const char* const> creditsLines();

}  // namespace zindara
