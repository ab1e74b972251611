// SPDX-License-Identifier: GPL-3.0-or-later
#include <SDL.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Keys.h"
#include "platform/SingleInstance.h"
#include "platform/WindowReadback.h"
#include "platform/sdl/SdlFrame.h"
#include "platform/sdl/SdlPresenter.h"
#include "platform/sdl/SdlSoundKit.h"

// On a real X display SDL's D-Bus connection keeps a buffer past SDL_Quit, on a thread of its own.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so";
}

namespace zindara {
namespace {

// SDL keeps some of what its video start-up loads (its D-Bus connection) until SDL_Quit.
class SdlQuitAtExit : public ::testing::Environment {
  public:
    void TearDown() override { SDL_Quit(); }
};
[[maybe_unused]] ::testing::Environment* const sdlQuitAtExit =
    ::testing::AddGlobalTestEnvironment(new SdlQuitAtExit);

class NoSoundKit : public SoundKit {
  public:
    std::unique_ptr<Mixer> createMixer() override { return nullptr; }
    std::unique_ptr<Sound> createSound() override { return nullptr; }
    std::unique_ptr<Module> createModule() override { return nullptr; }
};

TEST(Letterbox, WholeMultiplesCentredAndShrinkBelowOne) {
    struct Case {
        int w, h;
        Viewport expected;
    };
    const Case cases[] = {
        {480, 640, {0, 0, 480, 640}},       // the default window: scale 2, no bars
        {240, 320, {0, 0, 240, 320}},       // scale 1
        {1920, 1080, {600, 60, 720, 960}},  // landscape fullscreen: scale 3
        {500, 700, {10, 30, 480, 640}},     // not a multiple: the bars take the rest
        {479, 639, {119, 159, 240, 320}},   // just short of 2 stays at 1
        {120, 320, {0, 80, 120, 160}},      // narrower than the picture: shrunk, aspect kept
        {240, 100, {82, 0, 75, 100}},      {0, 640, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(letterbox(c.w, c.h), c.expected) << c.w << "x" << c.h;
    }
}

TEST(Letterbox, ClicksLandWhereThePictureShows) {
    struct Case {
        Viewport view;
        int wx, wy;
        bool inside;
        int x, y;
    };
    const Case cases[] = {
        {{0, 0, 480, 640}, 200, 300, true, 200, 300},  // default window: identity
        {{0, 0, 480, 640}, 479, 639, true, 479, 639},
        {{600, 60, 720, 960}, 600, 60, true, 0, 0},       // fullscreen 3x: top-left pixel
        {{600, 60, 720, 960}, 960, 540, true, 240, 320},  // centre of the screen
        {{600, 60, 720, 960}, 1319, 1019, true, 479, 639},
        {{600, 60, 720, 960}, 10, 540, false, 0, 320},  // in the left bar: nearest edge
        {{600, 60, 720, 960}, 1900, 1070, false, 479, 639},
        {{0, 0, 240, 320}, 120, 160, true, 240, 320},  // scale 1: window pixels doubled
    };
    for (const Case& c : cases) {
        int x = -1;
        int y = -1;
        EXPECT_EQ(windowToLogical(c.view, c.wx, c.wy, x, y), c.inside) << c.wx << "," << c.wy;
        EXPECT_EQ(x, c.x) << c.wx << "," << c.wy;
        EXPECT_EQ(y, c.y) << c.wx << "," << c.wy;
    }
}

TEST(Letterbox, HighDpiStylusIsLookedUpInPixels) {
    struct Case {
        int ww, wh, pw, ph;  // the window in desktop units and in pixels
        int wx, wy;
        bool inside;
        int x, y;
    };
    const Case cases[] = {
        {480, 640, 480, 640, 200, 300, true, 200, 300},   // no scaling: as before
        {480, 640, 960, 1280, 200, 300, true, 200, 300},  // twice the pixels, the same spot
        // 600 x 800 units are 1200 x 1600 pixels, a whole 5x: no bars, though 600 x 800 alone
        // would have them.
        {600, 800, 1200, 1600, 10, 10, true, 8, 8},
        {600, 800, 1200, 1600, 599, 799, true, 479, 639},
        {600, 800, 600, 800, 10, 10, false, 0, 0},  // the same point without scaling: a bar
    };
    for (const Case& c : cases) {
        int x = -1;
        int y = -1;
        EXPECT_EQ(stylusToLogical(c.ww, c.wh, c.pw, c.ph, c.wx, c.wy, x, y), c.inside)
            << c.ww << "x" << c.wh << " " << c.wx << "," << c.wy;
        EXPECT_EQ(x, c.x) << c.ww << "x" << c.wh << " " << c.wx << "," << c.wy;
        EXPECT_EQ(y, c.y) << c.ww << "x" << c.wh << " " << c.wx << "," << c.wy;
    }
}

TEST(WindowPlacement, OpensAtTheLargestWholeScaleOrAsRemembered) {
    struct Case {
        WindowPlacement remembered;
        int usableW, usableH;
        WindowPlacement expected;
    };
    const Case cases[] = {
        {{}, 1920, 1050, {720, 960, false}},   // 1080p less a panel: 3x
        {{}, 2560, 1400, {960, 1280, false}},  // 4x
        {{}, 1024, 728, {480, 640, false}},    // 2x fits
        {{}, 800, 560, {480, 640, false}},     // nothing fits: still 2x
        {{}, 3840, 959, {480, 640, false}},    // the height decides: 959 < 3 x 320
        {{500, 700, true}, 1920, 1050, {500, 700, true}},
        {{120, 160, false}, 1920, 1050, {120, 160, false}},   // the smallest window
        {{119, 700, false}, 1920, 1050, {720, 960, false}},   // too narrow
        {{2000, 700, false}, 1920, 1050, {720, 960, false}},  // wider than the display
        {{-5, 100000, true}, 1920, 1050, {720, 960, true}},   // garbage
    };
    for (const Case& c : cases) {
        EXPECT_EQ(openingPlacement(c.remembered, c.usableW, c.usableH), c.expected)
            << c.remembered.width << "x" << c.remembered.height << " on " << c.usableW << "x"
            << c.usableH;
    }
}

// Records the callbacks and acts through a script of per-frame steps.
class ScriptedGame : public Game {
  public:
    explicit ScriptedGame(Host& host) : Game(host) {}

    bool onInit() override {
        log.push_back("init");
        return initResult;
    }
    void onShutdown() override { log.push_back("shutdown"); }
    void onFrame() override {
        const std::size_t n = frames++;
        host().display().lock().fillRect(Rect{0, 0, 240, 320}, rgb565(255, 0, 0));
        host().display().present();
        if (n < script.size()) {
            script[n]();
        } else {
            pushQuit();
        }
    }
    void onSuspend() override {
        log.push_back("suspend");
        if (whenSuspended) {
            whenSuspended();
        }
        // Nothing else wakes the frame in this test; come back by ourselves.
        pushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    }
    void onResume() override { log.push_back("resume"); }
    bool keepsScreenAwake() const override { return awake; }
    void onKeyDown(int key) override { log.push_back("keydown " + std::to_string(key)); }
    void onKeyUp(int key) override { log.push_back("keyup " + std::to_string(key)); }
    void onStylusDown(int x, int y) override { log.push_back(point("down", x, y)); }
    void onStylusMove(int x, int y) override { log.push_back(point("move", x, y)); }
    void onStylusUp(int x, int y) override { log.push_back(point("up", x, y)); }

    static std::string point(const char* what, int x, int y) {
        return std::string(what) + " " + std::to_string(x) + "," + std::to_string(y);
    }
    static void pushQuit() {
        SDL_Event e{};
        e.type = SDL_QUIT;
        SDL_PushEvent(&e);
    }
    static void pushWindowEvent(Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        SDL_PushEvent(&e);
    }
    static void pushMouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x;
            e.motion.y = y;
        } else {
            e.button.button = button;
            e.button.x = x;
            e.button.y = y;
        }
        SDL_PushEvent(&e);
    }
    static void pushKey(Uint32 type, SDL_Keycode key, Uint16 mod = 0, Uint8 repeat = 0) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = key;
        e.key.keysym.mod = mod;
        e.key.repeat = repeat;
        SDL_PushEvent(&e);
    }
    static void pushFinger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        SDL_PushEvent(&e);
    }

    bool initResult = true;
    bool awake = false;
    std::function<void()> whenSuspended;
    std::vector<std::function<void()>> script;
    std::vector<std::string> log;
    std::size_t frames = 0;
};

// Sets an environment variable for the life of the object.
class ScopedEnv {
  public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        const char* old = std::getenv(name);
        hadOld_ = old != nullptr;
        old_ = hadOld_ ? old : "";
        if (value != nullptr) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    ~ScopedEnv() {
        if (hadOld_) {
            setenv(name_, old_.c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }

  private:
    const char* name_;
    bool hadOld_;
    std::string old_;
};

// The frame loop on SDL's dummy video driver: no display needed, and no window manager sends
// events of its own between the scripted ones.
class SdlFrameTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!SdlFrame::displayAvailable()) {
            GTEST_SKIP() << "SDL's dummy video driver is missing";
        }
    }
    ScopedEnv driver{"SDL_VIDEODRIVER", "dummy"};
    NoSoundKit kit;
};

// The same on each way of presenting: our scaler into the window surface, and SDL's renderer
// with a streaming texture.
class SdlFramePathTest : public SdlFrameTest, public ::testing::WithParamInterface<const char*> {
  protected:
    ScopedEnv path{"ZINDARA_PRESENT", GetParam()};
};
INSTANTIATE_TEST_SUITE_P(Paths, SdlFramePathTest, ::testing::Values("surface", "texture"),
                         [](const auto& info) { return std::string(info.param); });

TEST_P(SdlFramePathTest, InputReachesTheGameInThe480x640Space) {
    SdlFrame frame("Zindara", kit);
    ScriptedGame game(frame);
    game.script = {
        [] {
            ScriptedGame::pushMouse(SDL_MOUSEBUTTONDOWN, 200, 300);
            ScriptedGame::pushMouse(SDL_MOUSEMOTION, 210, 310);
            ScriptedGame::pushMouse(SDL_MOUSEBUTTONUP, 220, 320);
            ScriptedGame::pushMouse(SDL_MOUSEBUTTONDOWN, 5, 5, SDL_BUTTON_RIGHT);  // not the stylus
            ScriptedGame::pushMouse(SDL_MOUSEMOTION, 1, 1);  // no button held: no drag
        },
        [] {
            ScriptedGame::pushFinger(SDL_FINGERDOWN, 7, 0.5f, 0.25f);
            ScriptedGame::pushFinger(SDL_FINGERDOWN, 8, 0.1f, 0.1f);  // a second finger is ignored
            ScriptedGame::pushFinger(SDL_FINGERUP, 7, 0.5f, 0.5f);
        },
        [] {
            ScriptedGame::pushKey(SDL_KEYDOWN, SDLK_a);
            ScriptedGame::pushKey(SDL_KEYUP, SDLK_a);
            ScriptedGame::pushKey(SDL_KEYDOWN, SDLK_F1);  // means nothing to the game
            ScriptedGame::pushKey(SDL_KEYDOWN, SDLK_LEFT);
            ScriptedGame::pushKey(SDL_KEYDOWN, SDLK_LEFT, 0, 1);  // a held arrow repeats
            ScriptedGame::pushKey(SDL_KEYDOWN, SDLK_KP_ENTER);
            ScriptedGame::pushKey(SDL_KEYDOWN, SDLK_KP_ENTER, 0, 1);  // a held Return does not
        },
    };
    EXPECT_EQ(frame.screenMetrics().width, 480);
    EXPECT_EQ(frame.screenMetrics().height, 640);
    EXPECT_EQ(frame.run(game), SdlFrame::kEnded);
    const std::vector<std::string> expected = {
        "init",
        "down 200,300",
        "move 210,310",
        "up 220,320",
        "down 240,160",
        "up 240,320",
        "keydown " + std::to_string(SDLK_a),
        "keyup " + std::to_string(SDLK_a),
        "keydown " + std::to_string(kKeyLeft),
        "keydown " + std::to_string(kKeyLeft),
        "keydown " + std::to_string(kKeyReturn),
        "shutdown",
    };
    EXPECT_EQ(game.log, expected);
    EXPECT_EQ(game.frames, 4u);
    EXPECT_EQ(frame.backBuffer().pixel(0, 0), rgb565(255, 0, 0));
}

// What the window shows at a point, read back from the window's own pixels.
Pixel shownAt(SDL_Window* window, int x, int y) {
    SDL_Surface* shown = SDL_GetWindowSurface(window);
    if (shown == nullptr || x >= shown->w || y >= shown->h) {
        return 0x1234;
    }
    const auto* row = static_cast<const std::uint8_t*>(shown->pixels) + y * shown->pitch;
    Uint32 value = 0;
    std::memcpy(&value, row + x * shown->format->BytesPerPixel, shown->format->BytesPerPixel);
    Uint8 r = 0;
    Uint8 g = 0;
    Uint8 b = 0;
    SDL_GetRGB(value, shown->format, &r, &g, &b);
    return rgb565(r, g, b);
}

TEST_P(SdlFramePathTest, PresentShowsTheBackBufferScaledAndLetterboxed) {
    SdlFrame frame("Zindara", kit);
    ScriptedGame game(frame);
    const Pixel red = rgb565(255, 0, 0);
    const Pixel blue = rgb565(0, 0, 255);
    std::vector<Pixel> seen;
    auto look = [&](std::initializer_list<std::pair<int, int>> points) {
        for (const auto& [x, y] : points) {
            seen.push_back(shownAt(frame.window(), x, y));
        }
    };
    // The scripted game paints the screen red before each step; the steps paint over it.
    auto paint = [&] {
        Rasterizer& r = frame.display().lock();
        r.fillRect(Rect{0, 0, 240, 320}, blue);
        r.fillRect(Rect{0, 0, 1, 1}, red);
        r.fillRect(Rect{239, 319, 240, 320}, red);
        frame.display().present();
    };
    game.script = {
        [&] {
            paint();
            // Each back-buffer pixel is a 2 x 2 block of the 480 x 640 window.
            look({{0, 0}, {1, 1}, {2, 0}, {0, 2}, {478, 638}, {479, 639}, {477, 639}});
            SDL_SetWindowSize(frame.window(), 800, 700);
        },
        [&] {
            paint();
            // 800 x 700 holds the picture twice, centred: x from 160, y from 30.
            look({{159, 30}, {160, 30}, {161, 31}, {162, 30}, {160, 29}, {639, 669}, {640, 669}});
            SDL_Event reset{};
            reset.type = SDL_RENDER_DEVICE_RESET;
            SDL_PushEvent(&reset);
        },
        [&] {
            // After a device reset the texture is made anew.
            paint();
            look({{160, 30}, {162, 30}});
        },
    };
    std::string chosen;
    game.script.insert(game.script.begin(), [&] { chosen = frame.presentPath(); });
    EXPECT_EQ(frame.run(game), SdlFrame::kEnded);
    EXPECT_EQ(chosen, GetParam());
    const Pixel black = 0;
    const std::vector<Pixel> expected = {red, red, blue, blue,  red, red,   blue, black,
                                         red, red, blue, black, red, black, red,  blue};
    EXPECT_EQ(seen, expected);
}

TEST_P(SdlFramePathTest, PresentsOnlyWhatChangedAndRepaintsWhenExposed) {
    SdlFrame frame("Zindara", kit);
    ScriptedGame game(frame);
    const Pixel blue = rgb565(0, 0, 255);
    int count = 0;
    Pixel shown = 0;
    game.script = {
        [&] {
            count = frame.presentCount();
            frame.display().present();  // the same red picture again
            EXPECT_EQ(frame.presentCount(), count);
            frame.display().lock().fillRect(Rect{5, 5, 6, 6}, blue);
            frame.display().present();
            EXPECT_EQ(frame.presentCount(), count + 1);
            shown = shownAt(frame.window(), 11, 11);
            count = frame.presentCount();
            ScriptedGame::pushWindowEvent(SDL_WINDOWEVENT_EXPOSED);
        },
        [&] {
            // The expose repainted, then this frame's red changed a pixel back.
            EXPECT_EQ(frame.presentCount(), count + 2);
            count = frame.presentCount();
        },
        [&] { EXPECT_EQ(frame.presentCount(), count); },  // the same red frame: not presented
    };
    EXPECT_EQ(frame.run(game), SdlFrame::kEnded);
    EXPECT_EQ(shown, blue);
}

TEST_P(SdlFramePathTest, FullscreenKeysBelongToTheFrame) {
    SdlFrame frame("Zindara", kit);
    ScriptedGame game(frame);
    game.script = {[] {
        ScriptedGame::pushKey(SDL_KEYDOWN, SDLK_F11);
        ScriptedGame::pushKey(SDL_KEYUP, SDLK_F11);
        ScriptedGame::pushKey(SDL_KEYDOWN, SDLK_RETURN, KMOD_LALT);
        ScriptedGame::pushKey(SDL_KEYUP, SDLK_RETURN);
        ScriptedGame::pushKey(SDL_KEYDOWN, SDLK_RETURN);
    }};
    EXPECT_EQ(frame.run(game), SdlFrame::kEnded);
    const std::vector<std::string> expected = {"init", "keydown " + std::to_string(SDLK_RETURN),
                                               "shutdown"};
    EXPECT_EQ(game.log, expected);
}

// An image that can no longer be had (a shared one the server refuses after a resize).
class RefusedImage : public WindowImage {
  public:
    SDL_Surface* surface() override { return nullptr; }
    bool show(std::span<const SDL_Rect>) override { return false; }
    const char* name() const override { return "refused"; }
};

TEST_F(SdlFrameTest, ARefusedImageGivesWayToSdlsWindowSurface) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_Window* window = SDL_CreateWindow("Zindara", 0, 0, 480, 640, 0);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    {
        SurfacePresenter presenter(window, std::make_unique<RefusedImage>());
        Surface buffer(kScreenWidth, kScreenHeight);
        buffer.fill(rgb565(0, 0, 255));
        presenter.show(buffer, false);
        EXPECT_STREQ(presenter.imageName(), "SDL's window surface");
        EXPECT_EQ(presenter.presents(), 1);
        EXPECT_EQ(shownAt(window, 479, 639), rgb565(0, 0, 255));
    }
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

TEST_F(SdlFrameTest, NoFramesWhileSuspended) {
    SdlFrame frame("Zindara", kit);
    ScriptedGame game(frame);
    std::size_t framesAtSuspend = 0;
    game.script = {
        [&] {
            framesAtSuspend = game.frames;
            ScriptedGame::pushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
            ScriptedGame::pushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);  // already suspended
        },
        [&] { EXPECT_FALSE(frame.suspended()); },
    };
    EXPECT_EQ(frame.run(game), SdlFrame::kEnded);
    const std::vector<std::string> expected = {"init", "suspend", "resume", "shutdown"};
    EXPECT_EQ(game.log, expected);
    EXPECT_EQ(framesAtSuspend, 1u);
    EXPECT_EQ(game.frames, 3u);
}

TEST_F(SdlFrameTest, AFocusLossSilencesTheMixer) {
    // SDL's dummy audio driver (the tests' default) plays into nothing, but plays.
    SdlSoundKit sound;
    auto mixer = sound.createMixer();
    ASSERT_EQ(mixer->open(22050, 16, true, 1, 4), 0);
    SdlFrame frame("Zindara", sound);
    ScriptedGame game(frame);
    std::vector<bool> playing;
    game.whenSuspended = [&] { playing.push_back(sound.outputPlaying()); };
    game.script = {
        [&] {
            playing.push_back(sound.outputPlaying());
            ScriptedGame::pushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
        },
        [&] {
            playing.push_back(sound.outputPlaying());
            ScriptedGame::pushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
            // Closed while minimised: the kit plays again for whoever uses it next.
            ScriptedGame::pushQuit();
            game.whenSuspended = nullptr;
        },
    };
    EXPECT_EQ(frame.run(game), SdlFrame::kEnded);
    EXPECT_EQ(playing, (std::vector<bool>{true, false, true}));
    EXPECT_TRUE(sound.outputPlaying());
}

TEST_F(SdlFrameTest, TheScreensaverWaitsOnlyForABoardInPlay) {
    SdlFrame frame("Zindara", kit);
    ScriptedGame game(frame);
    std::vector<bool> allowed;
    auto look = [&] { allowed.push_back(SDL_IsScreenSaverEnabled() == SDL_TRUE); };
    game.whenSuspended = look;
    game.script = {
        [&] {
            look();  // the front end
            game.awake = true;
        },
        [&] {
            look();  // a board in play
            ScriptedGame::pushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
        },
        [&] {
            look();  // back from the suspension, still in play
            game.awake = false;
        },
        [&] { look(); },
    };
    EXPECT_EQ(frame.run(game), SdlFrame::kEnded);
    EXPECT_EQ(allowed, (std::vector<bool>{true, false, true, false, true}));
}

TEST_F(SdlFrameTest, TheWindowOpensAsRememberedAndLeavesItsPlacement) {
    SdlFrame frame("Zindara", kit);
    ScriptedGame game(frame);
    int w = 0;
    int h = 0;
    frame.setPlacement({600, 700, false});
    game.script = {
        [&] {
            SDL_GetWindowSize(frame.window(), &w, &h);
            SDL_SetWindowSize(frame.window(), 500, 650);
        },
        [] {
            ScriptedGame::pushKey(SDL_KEYDOWN, SDLK_F11);
            ScriptedGame::pushKey(SDL_KEYUP, SDLK_F11);
        },
    };
    EXPECT_EQ(frame.run(game), SdlFrame::kEnded);
    EXPECT_EQ(w, 600);
    EXPECT_EQ(h, 700);
    // Fullscreen at the end, with the windowed size it had before.
    EXPECT_EQ(frame.placement(), (WindowPlacement{500, 650, true}));

    // Opened fullscreen again, and back to the remembered window size.
    ScriptedGame again(frame);
    bool full = false;
    again.script = {[&] {
        full = (SDL_GetWindowFlags(frame.window()) & SDL_WINDOW_FULLSCREEN) != 0;
        ScriptedGame::pushKey(SDL_KEYDOWN, SDLK_F11);
    }};
    EXPECT_EQ(frame.run(again), SdlFrame::kEnded);
    EXPECT_TRUE(full);
    EXPECT_EQ(frame.placement(), (WindowPlacement{500, 650, false}));
}

TEST_F(SdlFrameTest, ShutdownFromAFrameEndsTheLoopOnce) {
    SdlFrame frame("Zindara", kit);
    ScriptedGame game(frame);
    game.script = {[&] {
        frame.shutdown();
        frame.shutdown();
        frame.display().present();  // a present after shutdown shows nothing and is harmless
    }};
    EXPECT_EQ(frame.run(game), SdlFrame::kEnded);
    const std::vector<std::string> expected = {"init", "shutdown"};
    EXPECT_EQ(game.log, expected);
    EXPECT_EQ(game.frames, 1u);
    EXPECT_EQ(frame.window(), nullptr);
}

TEST_F(SdlFrameTest, CloseMessageShutsDown) {
    SdlFrame frame("Zindara", kit);
    ScriptedGame game(frame);
    game.script = {[] { ScriptedGame::pushWindowEvent(SDL_WINDOWEVENT_CLOSE); }};
    EXPECT_EQ(frame.run(game), SdlFrame::kEnded);
    const std::vector<std::string> expected = {"init", "shutdown"};
    EXPECT_EQ(game.log, expected);
}

TEST_F(SdlFrameTest, CtrlQAndQuitSignalsCloseAsTheWindowDoes) {
    // Each way out ends the loop through the same shutdown; a plain q is a letter for the game.
    const std::vector<std::function<void()>> ways = {
        [] {
            ScriptedGame::pushKey(SDL_KEYDOWN, SDLK_q);
            ScriptedGame::pushKey(SDL_KEYDOWN, SDLK_q, KMOD_LCTRL);
            ScriptedGame::pushKey(SDL_KEYUP, SDLK_q, KMOD_LCTRL);
        },
        [] { std::raise(SIGTERM); },
        [] { std::raise(SIGINT); },
        [] { std::raise(SIGHUP); },
    };
    for (std::size_t i = 0; i < ways.size(); ++i) {
        SdlFrame frame("Zindara", kit);
        ScriptedGame game(frame);
        game.script = {ways[i], [] { ADD_FAILURE() << "a frame after the way out"; }};
        EXPECT_EQ(frame.run(game), SdlFrame::kEnded);
        std::vector<std::string> expected = {"init", "shutdown"};
        if (i == 0) {
            expected.insert(expected.begin() + 1, "keydown " + std::to_string(SDLK_q));
        }
        EXPECT_EQ(game.log, expected) << "way " << i;
    }
    // Outside the loop the signals are back to what they were.
    struct sigaction now {};
    sigaction(SIGTERM, nullptr, &now);
    EXPECT_EQ(now.sa_handler, SIG_DFL);
}

TEST_F(SdlFrameTest, AControllerPluggedInDrivesTheKeyHandlers) {
    // The dummy driver's window never has the focus, and a window without it hears no pad.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    SdlFrame frame("Zindara", kit);
    ScriptedGame game(frame);
    int index = -1;
    SDL_Joystick* stick = nullptr;
    game.script = {
        [&] {
            EXPECT_EQ(frame.gamepad().connected(), 0u);
            index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6,
                                              SDL_CONTROLLER_BUTTON_MAX, 0);
            ASSERT_GE(index, 0) << SDL_GetError();
            stick = SDL_JoystickOpen(index);
        },
        [&] {
            EXPECT_EQ(frame.gamepad().connected(), 1u);
            SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_A, 1);
        },
        [&] { SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_A, 0); },
        [&] { SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_DPAD_UP, 1); },
        [&] {
            // Pulled out with Up held.
            SDL_JoystickClose(stick);
            SDL_JoystickDetachVirtual(index);
        },
        [&] { EXPECT_EQ(frame.gamepad().connected(), 0u); },
    };
    EXPECT_EQ(frame.run(game), SdlFrame::kEnded);
    const std::vector<std::string> expected = {
        "init",
        "keydown " + std::to_string(kKeyReturn),
        "keyup " + std::to_string(kKeyReturn),
        "keydown " + std::to_string(kKeyUp),
        "keyup " + std::to_string(kKeyUp),
        "shutdown",
    };
    EXPECT_EQ(game.log, expected);
    SDL_ResetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS);
}

TEST_F(SdlFrameTest, FailedInitClosesWithoutFramesOrShutdown) {
    SdlFrame frame("Zindara", kit);
    ScriptedGame game(frame);
    game.initResult = false;
    EXPECT_EQ(frame.run(game), SdlFrame::kInitFailed);
    const std::vector<std::string> expected = {"init"};
    EXPECT_EQ(game.log, expected);
    EXPECT_EQ(game.frames, 0u);
}

TEST_F(SdlFrameTest, RaiseRequestOfASecondStartIsServed) {
    const std::string name = "ZINDARA_TEST_FRAME";
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("zindara-frame-lock-" + std::to_string(getpid()));
    std::filesystem::remove_all(folder);
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    auto lock = SingleInstance::acquire(folder.string(), name);
    ASSERT_NE(lock, nullptr);
    SdlFrame frame("Zindara", kit);
    frame.watchInstance(lock.get());
    ScriptedGame game(frame);
    game.script = {[&] { EXPECT_EQ(SingleInstance::acquire(folder.string(), name), nullptr); },
                   // The loop took the request before this frame, so none is left.
                   [&] { EXPECT_FALSE(lock->raiseRequested()); }};
    EXPECT_EQ(frame.run(game), SdlFrame::kEnded);
    lock.reset();
    std::filesystem::remove_all(folder);
}

// On a real X display (xvfb-run).
class SdlFrameX11 : public ::testing::Test {
  protected:
    void SetUp() override {
#if defined(__SANITIZE_ADDRESS__)
        // The X extension libraries that SDL loads and unloads again leave records behind that
        // the leak checker cannot attribute; the frame's own logic runs under it on the dummy
        // driver.
        GTEST_SKIP() << "not under the leak checker";
#endif
        if (std::getenv("DISPLAY") == nullptr || !SdlFrame::displayAvailable()) {
            GTEST_SKIP() << "no X display";
        }
    }
    ScopedEnv driver{"SDL_VIDEODRIVER", "x11"};
    NoSoundKit kit;
};

// The window has the title and the size the display allows.
TEST_F(SdlFrameX11, WindowTitleAndSize) {
    SdlFrame frame("Zindara", kit);
    ScriptedGame game(frame);
    std::string title;
    int w = 0;
    int h = 0;
    SDL_Rect usable{};
    game.script = {[&] {
        title = SDL_GetWindowTitle(frame.window());
        SDL_GetWindowSize(frame.window(), &w, &h);
        SDL_GetDisplayUsableBounds(0, &usable);
    }};
    EXPECT_EQ(frame.run(game), SdlFrame::kEnded) << frame.lastError();
    EXPECT_EQ(title, "Zindara");
    // The largest whole scale of the screen that the display holds, at least 2.
    const int scale = std::max(2, std::min(usable.w / 240, usable.h / 320));
    EXPECT_EQ(w, 240 * scale);
    EXPECT_EQ(h, 320 * scale);
    EXPECT_LE(h, std::max(usable.h, 640));
}

// On a real X display the scaler draws into memory shared with the server: every frame, whole
// or in parts, and after a resize, is what the server shows.
TEST_F(SdlFrameX11, SharedImageShowsEachFrame) {
    ScopedEnv path("ZINDARA_PRESENT", "surface");
    SdlFrame frame("Zindara", kit);
    ScriptedGame game(frame);
    const Pixel red = rgb565(255, 0, 0);
    const Pixel blue = rgb565(0, 0, 255);
    const Pixel green = rgb565(0, 255, 0);
    std::vector<Pixel> seen;
    auto look = [&](std::initializer_list<std::pair<int, int>> points) {
        for (const auto& [x, y] : points) {
            seen.push_back(shownByX(frame.window(), x, y).value_or(0x1234));
        }
    };
    auto paint = [&](std::initializer_list<Rect> greens) {
        Rasterizer& r = frame.display().lock();
        r.fillRect(Rect{0, 0, 240, 320}, blue);
        r.fillRect(Rect{0, 0, 1, 1}, red);
        r.fillRect(Rect{239, 319, 240, 320}, red);
        for (const Rect& g : greens) {
            r.fillRect(g, green);
        }
        frame.display().present();
    };
    std::string image;
    game.script = {
        [&] {
            image = frame.presentImage();
            SDL_SetWindowSize(frame.window(), 480, 640);
        },
        [&] {
            paint({});
            look({{0, 0}, {1, 1}, {2, 0}, {479, 639}, {477, 639}});
            // The same frame but in two parts far apart.
            paint({Rect{10, 10, 11, 11}, Rect{200, 300, 202, 301}});
            look({{20, 20}, {21, 21}, {22, 22}, {400, 600}, {403, 601}, {404, 600}});
            SDL_SetWindowSize(frame.window(), 800, 700);
        },
        [&] {
            paint({});
            // 800 x 700 holds the picture twice, centred: x from 160, y from 30.
            look({{159, 30}, {160, 30}, {162, 30}, {639, 669}, {640, 669}});
        },
    };
    EXPECT_EQ(frame.run(game), SdlFrame::kEnded) << frame.lastError();
    EXPECT_EQ(image, "X server's shared memory");
    const Pixel black = 0;
    const std::vector<Pixel> expected = {red,   red,   blue, red,   blue, green, green, blue,
                                         green, green, blue, black, red,  blue,  red,   black};
    EXPECT_EQ(seen, expected);
}

TEST(SdlFrameNoDisplay, RunSaysSoWithoutAWindow) {
    struct Case {
        const char* driver;
        const char* display;
    };
    // A driver that does not exist; no driver chosen and no display; SDL's invisible fallback.
    const Case cases[] = {{"no-such-driver", nullptr}, {nullptr, nullptr}, {nullptr, ":12345"}};
    for (const Case& c : cases) {
        ScopedEnv driver("SDL_VIDEODRIVER", c.driver);
        ScopedEnv display("DISPLAY", c.display);
        ScopedEnv wayland("WAYLAND_DISPLAY", nullptr);
        NoSoundKit kit;
        SdlFrame frame("Zindara", kit);
        ScriptedGame game(frame);
        EXPECT_FALSE(SdlFrame::displayAvailable());
        EXPECT_EQ(frame.run(game), SdlFrame::kNoDisplay);
        EXPECT_FALSE(frame.lastError().empty());
        EXPECT_TRUE(game.log.empty());
    }
}

}  // namespace
}  // namespace zindara
