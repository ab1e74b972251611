// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace zindara {

// Set-up milestones are handed here; release builds keep no log.
inline void trace(const char* /*text*/) {}

}  // namespace zindara
