// SPDX-License-Identifier: GPL-3.0-or-later
// zindara-pictures: draws every bitmap resource of the game into resources/bitmap/ID.png.
//
//   zindara-pictures [--out DIR] [--web DIR] [--ingredients DIR] [--pixels]
//
// --web is where the browser page's own picture goes (web/loading.png). --pixels writes each
// picture's pixels beside it as well (ID.ppm), for the tests.
// The ingredients (fonts and emoji artwork from the npm registry) are installed by
// tools/pictures/setup.sh. The output is the same, byte for byte, on every run.
// Exit status: 0 done, 1 a picture could not be written, 2 bad arguments, 3 ingredients missing.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "Art.h"
#include "PngForm.h"

#ifndef ZINDARA_PICTURES_OUTPUT
#define ZINDARA_PICTURES_OUTPUT "resources/bitmap"
#endif
#ifndef ZINDARA_PICTURES_PO
#define ZINDARA_PICTURES_PO "po"
#endif
#ifndef ZINDARA_PICTURES_WEB
#define ZINDARA_PICTURES_WEB "web"
#endif
#ifndef ZINDARA_PICTURES_INGREDIENTS
#define ZINDARA_PICTURES_INGREDIENTS "build-pictures/pictures-ingredients"
#endif

int main(int argc, char** argv) {
    std::string out = ZINDARA_PICTURES_OUTPUT;
    std::string web = ZINDARA_PICTURES_WEB;
    std::string ingredients = ZINDARA_PICTURES_INGREDIENTS;
    if (const char* env = std::getenv("ZINDARA_PICTURES_INGREDIENTS");
        env != nullptr && *env != 0) {
        ingredients = env;
    }
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--out") == 0 && i + 1 < argc) {
            out = argv[++i];
        } else if (std::strcmp(argv[i], "--web") == 0 && i + 1 < argc) {
            web = argv[++i];
        } else if (std::strcmp(argv[i], "--ingredients") == 0 && i + 1 < argc) {
            ingredients = argv[++i];
        } else if (std::strcmp(argv[i], "--pixels") == 0) {
            pictures::writePixelCopies();
        } else {
            std::fprintf(stderr,
                         "usage: %s [--out DIR] [--web DIR] [--ingredients DIR] [--pixels]\n",
                         argv[0]);
            return 2;
        }
    }
    std::string error;
    if (!pictures::loadFonts(ingredients, error)) {
        std::fprintf(stderr, "zindara-pictures: %s\n", error.c_str());
        return 3;
    }
    std::filesystem::create_directories(out);
    pictures::Studio studio(out);
    pictures::drawBoardPictures(studio);
    pictures::drawFrontEndPictures(studio);
    pictures::drawFontPictures(studio);
    int count = studio.count();
    const bool languages = pictures::drawLanguagePictures(studio, out, ZINDARA_PICTURES_PO, count);
    std::filesystem::create_directories(web);
    const bool page = pictures::drawLoadingPicture(studio, web + "/loading.png");
    std::printf("zindara-pictures: %d pictures in %s, and %s/loading.png\n", count, out.c_str(),
                web.c_str());
    return studio.ok() && languages && page ? 0 : 1;
}
