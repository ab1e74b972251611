// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/replay/Replay.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <ostream>
#include <sstream>
#include <vector>

#include "lang/Language.h"
#include "platform/Picture.h"
#include "tools/replay/StateJson.h"

namespace zindara {

namespace {

// Drives a PuzzleApp on a headless host from text commands. parseReplayOptions fills the settings
// that the Replay constructor starts the game with, and execute then checks each line and either
// acts at once or queues input. Queued input is stamped with frame_, the count of frames run so
// far, and reaches the game only when runFrames gets to it. A dump or shot straight after a tap
// therefore still shows the game before that tap.
std::vector<std::string> words(const std::string& line) {
    std::vector<std::string> out;
    std::istringstream in(line);
    std::string w;
    // Extraction skips runs of blanks, tabs and a trailing carriage return. There is no quoting,
    // so a path with a space becomes two words and fails the argument count.
    while (in >> w) {
        out.push_back(w);
    }
    return out;
}

// A word as echoed in a message: a line of megabytes must not come back whole.
std::string shown(const std::string& word) {
    constexpr std::size_t kShown = 64;
    return word.size() <= kShown ? word : word.substr(0, kShown) + "...";
}

// Why the last write failed, when the system said.
std::string becauseOf(int error) {
    return error != 0 ? std::string(": ") + std::strerror(error) : std::string();
}

// The PNG writer does not tell when its writes fail (a full disk, /dev/full): the picture goes to
// a scratch file first, is decoded back to prove it whole, and is then copied with every write
// checked. False with errno set when the copy fails.
bool writeScreenshot(const Surface& screen, const std::string& path) {
    const char* tmp = std::getenv("TMPDIR");
    // A relative TMPDIR is ignored in favour of /tmp. mkstemp overwrites the six X characters in
    // place, so the name must sit in a writable string.
    std::string scratch =
        std::string(tmp != nullptr && tmp[0] == '/' ? tmp : "/tmp") + "/zindara-shot-XXXXXX";
    const int fd = ::mkstemp(scratch.data());
    if (fd < 0) {
        return false;
    }
    ::close(fd);
    std::string png;
    // The lambda runs only if savePng reports success. The whole file is in memory before the
    // scratch name is removed, so the rest works from png alone.
    const bool encoded = savePng(screen, scratch.c_str()) && [&] {
        std::ifstream in(scratch, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        png = bytes.str();
        return in.good() || in.eof();
    }();
    ::unlink(scratch.c_str());
    const auto* data = reinterpret_cast<const std::uint8_t*>(png.data());
    const auto decoded = encoded ? decodePicture({data, png.size()}) : nullptr;
    if (decoded == nullptr || decoded->width() != screen.width() ||
        decoded->height() != screen.height()) {
        // Keeps a reason the system already gave and otherwise supplies EIO. execute clears errno
        // before calling, so a value found here is not left over from an earlier command.
        errno = errno != 0 ? errno : EIO;
        return false;
    }
    // The target is truncated only once the picture has decoded at the right size, so a failed
    // encoding leaves an existing file as it was.
    const int out = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (out < 0) {
        return false;
    }
    std::size_t done = 0;
    // write may take fewer bytes than offered. With 10000 bytes and 4096 taken, done becomes 4096
    // and the next call offers the remaining 5904.
    while (done < png.size()) {
        const ssize_t n = ::write(out, png.data() + done, png.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        // Zero bytes written counts as a failure too, or the loop could spin without progress. The
        // error is saved first because close may overwrite errno.
        if (n <= 0) {
            const int error = n < 0 ? errno : EIO;
            ::close(out);
            errno = error;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    // Some file systems report a failed write only on close, so its result decides success.
    return ::close(out) == 0;
}

// The whole text must be one decimal number: "12x" stops at the x and fails, as do an empty text,
// a leading plus sign and a value too big for long long. A minus sign is accepted, so callers
// check the range themselves.
bool toInt(const std::string& text, long long& value) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && ptr == end;
}

}  // namespace

Replay::Replay(const ReplayOptions& options, RecordingSoundKit& soundKit, std::ostream& out)
    : sound_(soundKit), host_(soundKit, options.screen, options.clockStart), out_(out) {
    app_ = std::make_unique<PuzzleApp>(host_, AppOptions{options.settingsPath, options.language});
    // The app is built on host_ and then attached to it before onInit runs. A requested start
    // comes after onInit.
    host_.attach(*app_);
    app_->onInit();
    // Tests whether a start was asked for, not which one: a stored false means a timed game and
    // still gets here.
    if (options.startPractice) {
        app_->requestStart(*options.startPractice);
    }
}

Replay::~Replay() {
    quit();
}

void Replay::quit() {
    host_.shutdown();
}

void Replay::runFrames(long long count) {
    // Shutdown is checked before each frame, so a game that ends midway stops the run early and
    // frame_ counts only frames that ran.
    for (long long i = 0; i < count && !host_.isShutDown(); ++i) {
        // Delivery is strictly in queue order and stops at the first event dated ahead. Two taps
        // queued at frame 10 are dated 10, 11, 10, 11: the first press goes out before frame 10,
        // and the other three events wait for frame 11.
        while (!events_.empty() && events_.front().beforeFrame <= frame_) {
            const StylusEvent e = events_.front();
            events_.pop_front();
            if (e.key != kKeyNone) {
                if (e.down) {
                    app_->onKeyDown(e.key);
                } else {
                    app_->onKeyUp(e.key);
                }
            } else if (e.down) {
                app_->onStylusDown(e.x, e.y);
            } else {
                app_->onStylusUp(e.x, e.y);
            }
        }
        sound_.setFrame(frame_);
        app_->onFrame();
        sound_.clearCalls();  // the log sink has them; a long run must not hoard them
        ++frame_;
    }
}

// Dating the release one frame later lets the game run a frame with the stylus down.
void Replay::queueTap(int x, int y) {
    events_.push_back({true, x, y, frame_});
    events_.push_back({false, x, y, frame_ + 1});
}

void Replay::queueStylus(bool down, int x, int y) {
    events_.push_back({down, x, y, frame_});
}

// The key must not be kKeyNone, because runFrames would then deliver the event as a stylus event
// at 0, 0. execute rejects such names first.
void Replay::queueKey(bool down, int key) {
    events_.push_back({down, 0, 0, frame_, key});
}

int keyNamed(const std::string& name) {
    static constexpr struct {
        const char* name;
        int key;
    } kNames[] = {{"up", kKeyUp},         {"down", kKeyDown},
                  {"left", kKeyLeft},     {"right", kKeyRight},
                  {"return", kKeyReturn}, {"enter", kKeyReturn},
                  {"escape", kKeyEscape}, {"esc", kKeyEscape},
                  {"space", kKeySpace},   {"backspace", kKeyBackspace},
                  {"menu", kKeyMenu}};
    for (const auto& entry : kNames) {
        if (name == entry.name) {
            return entry.key;
        }
    }
    // A letter has no table entry because its character is itself the key code. Table names are
    // compared exactly, so "Up" is not found.
    if (name.size() == 1 && isLetterKey(name[0])) {
        return name[0];
    }
    return kKeyNone;
}

int keyForPadButtonNamed(const std::string& name) {
    static constexpr struct {
        const char* name;
        PadButton button;
    } kButtons[] = {{"a", PadButton::kA},         {"b", PadButton::kB},
                    {"start", PadButton::kStart}, {"up", PadButton::kUp},
                    {"down", PadButton::kDown},   {"left", PadButton::kLeft},
                    {"right", PadButton::kRight}};
    for (const auto& entry : kButtons) {
        if (name == entry.name) {
            return keyForPadButton(entry.button);
        }
    }
    return kKeyNone;
}

std::string Replay::dump() const {
    return stateToJson(*app_, frame_, host_.isShutDown());
}

bool Replay::execute(const std::string& line, std::string& error) {
    const std::vector<std::string> w = words(line);
    // A # starts a comment only as the first character of the first word. "frames 5 # wait" has
    // three arguments and is refused.
    if (w.empty() || w[0][0] == '#') {
        return true;
    }
    const std::string& cmd = w[0];
    // n leaves out the command word itself, hence the n + 1.
    auto needArgs = [&](std::size_t n) {
        if (w.size() != n + 1) {
            error = "'" + cmd + "' takes " + std::to_string(n) + " argument" + (n == 1 ? "" : "s");
            return false;
        }
        return true;
    };
    if (cmd == "frames") {
        long long n = 0;
        if (!needArgs(1)) {
            return false;
        }
        if (!toInt(w[1], n) || n < 0) {
            error = "'frames' needs a whole number of frames, not '" + shown(w[1]) + "'";
            return false;
        }
        runFrames(n);
        return true;
    }
    if (cmd == "down" || cmd == "up" || cmd == "tap") {
        long long x = 0;
        long long y = 0;
        if (!needArgs(2)) {
            return false;
        }
        // The bounds are checked while the values are still long long, so the casts to int below
        // cannot lose anything.
        if (!toInt(w[1], x) || !toInt(w[2], y) || x < -100000 || x > 100000 || y < -100000 ||
            y > 100000) {
            error = "'" + cmd + "' needs two whole-number coordinates";
            return false;
        }
        const int ix = static_cast<int>(x);
        const int iy = static_cast<int>(y);
        if (cmd == "tap") {
            queueTap(ix, iy);
        } else {
            // Unlike a tap, a down and an up with no frames command between them carry the same
            // frame number.
            queueStylus(cmd == "down", ix, iy);
        }
        return true;
    }
    if (cmd == "key" || cmd == "keyup") {
        if (!needArgs(1)) {
            return false;
        }
        const int key = keyNamed(w[1]);
        if (key == kKeyNone) {
            error = "'" + cmd +
                    "' takes up, down, left, right, return, escape, space, backspace, " +
                    "menu or a letter a to z, not '" + shown(w[1]) + "'";
            return false;
        }
        queueKey(cmd == "key", key);
        return true;
    }
    if (cmd == "pad") {
        if (!needArgs(1)) {
            return false;
        }
        const int key = keyForPadButtonNamed(w[1]);
        if (key == kKeyNone) {
            error = "'pad' takes a, b, start, up, down, left or right, not '" + shown(w[1]) + "'";
            return false;
        }
        // A press and its release, a frame apart, as a tap.
        queueKey(true, key);
        events_.push_back({false, 0, 0, frame_ + 1, key});
        return true;
    }
    if (cmd == "play") {
        long long n = 0;
        if (!needArgs(1)) {
            return false;
        }
        if (!toInt(w[1], n) || n < 0) {
            error = "'play' needs a whole number of frames, not '" + shown(w[1]) + "'";
            return false;
        }
        // The player is made once and kept, so a second play continues its random sequence instead
        // of starting again from the seed.
        if (!autoplay_) {
            autoplay_ = std::make_unique<Autoplay>(*this);
        }
        autoplay_->play(n);
        return true;
    }
    if (cmd == "dump") {
        if (!needArgs(0)) {
            return false;
        }
        errno = 0;
        out_ << dump() << '\n';
        // Flushing pushes buffered text out now, so that a failed write is noticed at this
        // command.
        out_.flush();
        if (!out_) {
            error = "cannot write the state to standard output" + becauseOf(errno);
            return false;
        }
        return true;
    }
    if (cmd == "shot") {
        if (!needArgs(1)) {
            return false;
        }
        errno = 0;
        if (!writeScreenshot(host_.memoryDisplay().presented(), w[1])) {
            error = "cannot write the screenshot '" + shown(w[1]) + "'" + becauseOf(errno);
            return false;
        }
        return true;
    }
    if (cmd == "quit") {
        if (!needArgs(0)) {
            return false;
        }
        quit();
        return true;
    }
    error = "unknown command '" + shown(cmd) + "'";
    return false;
}

bool parseReplayOptions(int argc, char** argv, ReplayOptions& options, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Taking a value moves i past it. Whatever follows is accepted, even another option's
        // name: "--settings --clock" makes "--clock" the path.
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) {
                error = "option " + shown(arg) + " needs a value";
                return false;
            }
            out = argv[++i];
            return true;
        };
        std::string v;
        if (arg == "--settings") {
            if (!value(options.settingsPath)) {
                return false;
            }
        } else if (arg == "--screen") {
            if (!value(v)) {
                return false;
            }
            // Splits at the first x, so "480x640x2" leaves "640x2" as the height, which toInt
            // refuses.
            const auto x = v.find('x');
            long long w = 0;
            long long h = 0;
            if (x == std::string::npos || !toInt(v.substr(0, x), w) || !toInt(v.substr(x + 1), h) ||
                w <= 0 || h <= 0 || w > 100000 || h > 100000) {
                error = "--screen takes WIDTHxHEIGHT, such as 480x640, not '" + shown(v) + "'";
                return false;
            }
            options.screen = ScreenMetrics{static_cast<int>(w), static_cast<int>(h)};
        } else if (arg == "--clock") {
            long long ms = 0;
            if (!value(v)) {
                return false;
            }
            // The upper limit is the largest 32-bit unsigned value, so the cast below keeps the
            // number whole.
            if (!toInt(v, ms) || ms < 0 || ms > 0xFFFFFFFFLL) {
                error = "--clock takes milliseconds from 0 to 4294967295, not '" + shown(v) + "'";
                return false;
            }
            options.clockStart = static_cast<std::uint32_t>(ms);
        } else if (arg == "--start") {
            if (!value(v)) {
                return false;
            }
            if (v != "timed" && v != "practice") {
                error = "--start takes timed or practice, not '" + shown(v) + "'";
                return false;
            }
            options.startPractice = v == "practice";
        } else if (arg == "--language") {
            if (!value(v)) {
                return false;
            }
            const std::vector<std::string> available = availableLanguages();
            options.language = matchLanguage(v, available);
            // An empty match means the language is unknown, and the message then lists the codes
            // on offer.
            if (options.language.empty()) {
                error = "no language '" + shown(v) + "', --language takes one of";
                for (const std::string& code : available) {
                    error += " " + code;
                }
                return false;
            }
        } else if (arg == "--sound-log") {
            if (!value(options.soundLogPath)) {
                return false;
            }
        } else {
            error = "unknown option '" + shown(arg) + "'";
            return false;
        }
    }
    // Filled in after the loop, so an empty value given to --settings gets the default name too.
    if (options.settingsPath.empty()) {
        options.settingsPath = kSettingsFileName;  // in the working folder, never the player's own
    }
    return true;
}

}  // namespace zindara
