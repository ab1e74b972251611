// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <memory>

struct SDL_Window;

namespace zindara {

// Watches the window's display for its loss: the X server ending (a crashed or ended desktop
// session) or a Wayland compositor going away.
//
// The X library finds the loss inside whichever of our calls next talks to the server, and then
// calls a handler that must not return (returning ends the process there and then). The game's
// own code makes no X calls: they happen only in the frame's event pumping and in the present,
// and each present comes after that frame's update is complete (and after a board's cover for a
// pause). So when the handler runs on the game's thread, the game is in the state between two
// updates, which is the state a close keeps. A Wayland connection that fails is only marked
// failed; the frame asks for that between frames.
class DisplayWatch {
  public:
    // Called once, on the game's thread (the one that starts the watch), when the display is
    // gone; `why` says how. It must end the process: the X library cannot go on.
    using Lost = std::function<void(const char* why)>;

    virtual ~DisplayWatch() = default;
    // True when the display is known to be gone without a call of the game's thread having
    // found it: a failed Wayland connection, or an X call of another thread (which then waits
    // for the end).
    virtual bool gone() const = 0;
    virtual const char* why() const = 0;
};

// Null when the window's display is neither X11 nor Wayland, or the library for it cannot be had;
// the display's loss then ends the game as the library does by itself. One watch at a time.
std::unique_ptr<DisplayWatch> watchDisplay(SDL_Window* window, DisplayWatch::Lost lost);

}  // namespace zindara
