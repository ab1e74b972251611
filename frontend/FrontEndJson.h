// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace zindara {

class FrontEnd;

// The front end's state as one line of JSON, for the replay tool's dump.
std::string frontEndToJson(const FrontEnd& frontEnd);

}  // namespace zindara
