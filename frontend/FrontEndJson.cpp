// SPDX-License-Identifier: GPL-3.0-or-later
#include "frontend/FrontEndJson.h"

#include <sstream>

#include "frontend/FrontEnd.h"

namespace zindara {

namespace {

// Writes the JSON by hand into one stream: the scalar state first, then the ids of the visible
// buttons, then the three text lists through writeList. Each list brings its own leading comma, so
// it must follow another member, and a list that does not exist becomes null.
void writeList(std::ostringstream& out, const char* name, const TextScroller* list) {
    out << ",\"" << name << "\":";
    if (!list) {
        out << "null";
        return;
    }
    out << "{\"scrollOffset\":" << list->scrollOffset << ",\"scrollDelay\":" << list->scrollDelay
        << ",\"scrollStep\":" << list->scrollStep << ",\"lines\":" << list->lineCount() << "}";
}

}  // namespace

std::string frontEndToJson(const FrontEnd& fe) {
    std::ostringstream out;
    // The flags are bytes, which a stream would print as characters; int{} makes them numbers. A
    // hidden highlight is written as -1 even while focus() still holds an id.
    out << "{\"tick\":" << fe.tick << ",\"startGameRequested\":" << int{fe.startGameRequested}
        << ",\"practiceModeChosen\":" << int{fe.practiceModeChosen}
        << ",\"quitRequested\":" << int{fe.quitRequested}
        << ",\"inputLocked\":" << int{fe.inputLocked}
        << ",\"ignoreNextRelease\":" << int{fe.ignoreNextRelease}
        << ",\"chestShown\":" << int{fe.chestShown}
        << ",\"chestPanelShown\":" << int{fe.chestPanelShown}
        << ",\"focus\":" << (fe.focusShown() ? fe.focus() : -1) << ",\"buttons\":[";
    // Hidden buttons leave no stray comma: with only 1 and 3 visible the array is [1,3].
    bool first = true;
    for (const MenuButton& button : fe.buttonSet().buttons()) {
        if (!button.visible) {
            continue;
        }
        out << (first ? "" : ",") << int{button.id};
        first = false;
    }
    out << "]";
    writeList(out, "credits", fe.creditsList());
    writeList(out, "highscores", fe.highscoreList());
    writeList(out, "help", fe.helpList());
    out << "}";
    return out.str();
}

}  // namespace zindara
