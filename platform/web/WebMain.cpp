// SPDX-License-Identifier: GPL-3.0-or-later
// Zindara in a web page: program entry and the functions the page calls.
#include <emscripten.h>

#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/PuzzleApp.h"
#include "lang/Catalogue.h"
#include "lang/Language.h"
#include "platform/headless/RecordingSoundKit.h"
#include "platform/web/StreamedResources.h"
#include "platform/web/WebFrame.h"
#include "platform/web/WebSoundKit.h"
#include "tools/replay/Replay.h"
#include "tools/replay/StateJson.h"

// In web/zindara.js: whether the page was opened for tests (?test), and the edition's address.
EM_JS(int, zindara_js_test_mode, (), { return Module.zindaraTestMode ? 1 : 0; });
EM_JS(void, zindara_js_started, (void* edition), { Module.zindaraStarted(edition); });
// The page writes what it has of the resource files into the memory kept for them, now and then
// as the rest arrives (zindara_pack_arrived tells of each file that is complete).
EM_JS(void, zindara_js_take_packs, (), { Module.zindaraTakePacks(); });
// The page's languages, best first, separated by colons (?lang=xx, then navigator.languages).
EM_JS(char*, zindara_js_languages, (), { return allocateUTF8(Module.zindaraLanguages || ""); });

namespace zindara {

namespace {

// The page's storage (IndexedDB) is mounted here before the program starts.
constexpr const char* kStoredSettings = "/zindara/zindara.dat";
// Test mode keeps its settings in memory, so tests never touch a player's stored game.
constexpr const char* kTestSettings = "/tmp/zindara.dat";

}  // namespace

// Everything the page runs: the game on the page's frame, or in test mode the replay tool's
// interpreter on its virtual clock. It lives as long as the page.
struct WebEdition {
    std::unique_ptr<WebSoundKit> soundKit;
    std::unique_ptr<WebFrame> frame;
    std::unique_ptr<PuzzleApp> app;

    std::unique_ptr<RecordingSoundKit> recording;
    std::unique_ptr<Replay> replay;
    std::ostringstream replayOut;
    std::string reply;
    std::vector<std::uint8_t> rgba;
    std::string language;
};

namespace {

// The first of the page's languages that the game has; English when none is.
std::string pageLanguage() {
    char* listed = zindara_js_languages();
    std::vector<std::string> preferences;
    std::string_view rest = listed ? listed : "";
    while (!rest.empty()) {
        const std::size_t colon = rest.find(':');
        preferences.emplace_back(rest.substr(0, colon));
        rest = colon == std::string_view::npos ? std::string_view{} : rest.substr(colon + 1);
    }
    std::free(listed);
    return chooseListedLanguage(preferences, availableLanguages());
}

std::string jsonString(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else if (static_cast<unsigned char>(c) >= 0x20) {
            out += c;
        }
    }
    return out + '"';
}

}  // namespace

}  // namespace zindara

using zindara::WebEdition;

extern "C" {

EMSCRIPTEN_KEEPALIVE void zindara_stylus(WebEdition* e, int kind, int x, int y) {
    if (e->frame) {
        e->frame->stylus(kind, x, y);
    }
}

EMSCRIPTEN_KEEPALIVE void zindara_hidden(WebEdition* e, int hidden) {
    if (e->frame) {
        e->frame->setHidden(hidden != 0);
    }
}

EMSCRIPTEN_KEEPALIVE const std::int16_t* zindara_audio_render(WebEdition* e, int frames) {
    return e->soundKit->render(frames);
}

// The live game's state as the replay tool's `dump` prints it.
EMSCRIPTEN_KEEPALIVE const char* zindara_state(WebEdition* e) {
    if (e->replay) {
        e->reply = e->replay->dump();
    } else {
        e->reply = e->app ? zindara::stateToJson(*e->app, 0, false) : "null";
    }
    return e->reply.c_str();
}

// Test mode: one replay command; {"ok":..., "output":..., "error":...}.
EMSCRIPTEN_KEEPALIVE const char* zindara_command(WebEdition* e, const char* line) {
    if (!e->replay) {
        e->reply = "{\"ok\":false,\"output\":\"\",\"error\":\"the page is not in test mode\"}";
        return e->reply.c_str();
    }
    std::string error;
    e->replayOut.str("");
    const bool ok = e->replay->execute(line, error);
    zindara::showOnCanvas(e->replay->host().memoryDisplay().presented(), e->rgba);
    e->reply = std::string("{\"ok\":") + (ok ? "true" : "false") +
               ",\"output\":" + zindara::jsonString(e->replayOut.str()) +
               ",\"error\":" + zindara::jsonString(error) + "}";
    return e->reply.c_str();
}

// Where the page writes the bytes of resource file `pack` (null: one the program does not
// take), and that it has written them all.
EMSCRIPTEN_KEEPALIVE std::uint8_t* zindara_pack_memory(int pack) {
    return zindara::packMemory(pack);
}

EMSCRIPTEN_KEEPALIVE void zindara_pack_arrived(WebEdition* e, int pack) {
    zindara::packArrived(pack);
    if (e != nullptr && e->frame) {
        e->frame->resourcesArrived();
    }
}

// The language the game shows, whose pictures the program takes.
EMSCRIPTEN_KEEPALIVE const char* zindara_language(WebEdition* e) {
    return e->language.c_str();
}

EMSCRIPTEN_KEEPALIVE unsigned zindara_game_frames(WebEdition* e) {
    return e->frame ? e->frame->framesRun() : 0;
}

// The last presented frame: 240 x 320 RGB565 pixels, row by row.
EMSCRIPTEN_KEEPALIVE const std::uint16_t* zindara_frame_pixels(WebEdition* e) {
    if (e->replay) {
        return e->replay->host().memoryDisplay().presented().data();
    }
    return e->frame ? e->frame->backBuffer().data() : nullptr;
}

}  // extern "C"

int main() {
    using namespace zindara;
    auto edition = std::make_unique<WebEdition>();
    edition->soundKit = std::make_unique<WebSoundKit>();
    // The page starts test mode once it has every file, each language's pictures too.
    const bool testMode = zindara_js_test_mode() != 0;
    edition->language = pageLanguage();
    reserveResourcePacks(edition->language, testMode);
    zindara_js_take_packs();
    if (testMode) {
        edition->recording = std::make_unique<RecordingSoundKit>();
        edition->recording->useEmbeddedResources(true);
        edition->recording->useEmbeddedLengths(true);
        ReplayOptions options;
        options.settingsPath = kTestSettings;
        edition->replay =
            std::make_unique<Replay>(options, *edition->recording, edition->replayOut);
        showOnCanvas(edition->replay->host().memoryDisplay().presented(), edition->rgba);
        zindara_js_started(edition.release());
        return 0;
    }
    edition->frame = std::make_unique<WebFrame>(*edition->soundKit);
    edition->app = std::make_unique<PuzzleApp>(*edition->frame,
                                               AppOptions{kStoredSettings, edition->language});
    WebEdition* e = edition.release();  // the page owns it from here on
    zindara_js_started(e);
    e->frame->run(*e->app, kStoredSettings);
    return 0;
}
