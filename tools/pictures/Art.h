// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The pictures of the game, drawn by id. Every picture is drawn into an ARGB canvas, kept in the
// studio (later pictures reuse earlier ones: the help illustrations show the board's own items) and
// written as resources/bitmap/ID.png.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Canvas.h"

namespace pictures {

namespace pal {
constexpr Rgb parchment = rgb(236, 218, 176);
constexpr Rgb parchmentDark = rgb(196, 160, 104);
constexpr Rgb ink = rgb(64, 36, 18);
constexpr Rgb inkRed = rgb(128, 28, 18);
constexpr Rgb gold = rgb(230, 180, 50);
constexpr Rgb goldLight = rgb(255, 236, 140);
constexpr Rgb goldDark = rgb(138, 88, 18);
constexpr Rgb seaDeep = rgb(8, 30, 66);
constexpr Rgb sea = rgb(20, 78, 130);
constexpr Rgb seaLight = rgb(80, 160, 205);
constexpr Rgb foam = rgb(226, 244, 250);
constexpr Rgb wood = rgb(126, 80, 42);
constexpr Rgb woodDark = rgb(70, 42, 20);
constexpr Rgb woodLight = rgb(170, 118, 66);
constexpr Rgb outline = rgb(34, 20, 12);
constexpr Rgb tile = rgb(246, 241, 230);
constexpr Rgb panel = rgb(92, 58, 30);  // the bottom panel's wood around the widgets
constexpr Rgb inset = rgb(40, 24, 14);  // dark insets for digits
constexpr Rgb night = rgb(10, 10, 16);  // the darkened board under overlays
}  // namespace pal

class Studio {
  public:
    explicit Studio(std::string outDir) : out_(std::move(outDir)) {}
    void opaque(int id, std::unique_ptr<Canvas> c, const Matte& m);
    void keyed(int id, std::unique_ptr<Canvas> c, const Matte& m, double threshold = 0.5);
    Canvas& get(int id) { return *kept_.at(id); }
    bool has(int id) const { return kept_.count(id) != 0; }
    bool ok() const { return ok_; }
    int count() const { return static_cast<int>(kept_.size()); }

  private:
    std::string out_;
    std::map<int, std::unique_ptr<Canvas>> kept_;
    bool ok_ = true;
};

void drawBoardPictures(Studio& s);
void drawFrontEndPictures(Studio& s);
void drawFontPictures(Studio& s);
// 318, the help font with its eight illustrations, the last two over `words` (kHelpPictureWords),
// made of the board's pictures in `art`; and 300, the credits font, its banner saying `banner`.
// `mixed` as for the rank labels; glyphs, markers and size stay the same in every language.
void drawHelpFont(Studio& s, Studio& art, const char* const (&words)[2], bool mixed);
void drawCreditsFont(Studio& s, const char* banner, bool mixed);
// 315, the chest's rank labels, from the fewest pieces unlocked; `mixed` sets them in every
// script (English keeps Cinzel Black alone).
void drawRankLabels(Studio& s, const char* const (&ranks)[9], bool mixed);
// 273, the menu captions in the strip's order (kCaptionWords), each a normal and a pressed row of
// five burning frames; `mixed` as for the rank labels.
void drawMenuCaptions(Studio& s, const char* const (&captions)[8], bool mixed);
// 280, the continue dialog: its question's three lines and the answers NEW and LOAD.
void drawContinueDialog(Studio& s, const char* const (&words)[5], bool mixed);
// 183, the opening splash, with its line in capitals and its hand-written one.
void drawSplash(Studio& s, const char* const (&words)[2], bool mixed);
// 184, the title over `sunset` (the first sunset frame), with its hand-written motto.
void drawTitle(Studio& s, Canvas& sunset, const char* motto);
// 312, the chest panel under its sign.
void drawChestPanel(Studio& s, const char* sign, bool mixed);
// The first sunset frame (174).
std::unique_ptr<Canvas> sunsetFrame();
// The board's pictures with words: the bottom panel's labels (222), the level plate (216), the
// back-to-menu, winning and losing signs (277, 209, 208) and the name sheet (258). `mixed` sets
// them in every script (English keeps each text's own face alone).
struct BoardWords;
void drawBoardBackground(Studio& s, const BoardWords& words, bool mixed);
void drawLevelPlate(Studio& s, const BoardWords& words, bool mixed);
void drawBoardSigns(Studio& s, const BoardWords& words, bool mixed);
void drawNameSheet(Studio& s, const BoardWords& words, bool mixed);
void drawBoardWordPictures(Studio& s, const BoardWords& words, bool mixed);
// Their lettering. Not mixed: textPathCentred and fancyText. Mixed: the mixed letters of the
// face's family (Cinzel Black's or Cinzel Decorative Black's, Forum thickened in proportion to the
// size), centred on the capitals; IM Fell's italic hand, where it lacks a letter, Forum's for the
// whole text. Adds to the path and gives the thickening stroke that fillWords then draws.
double wordsPathCentred(cairo_t* cr, Face f, double size, const std::string& text, double cx,
                        double cy, double maxWidth, bool mixed);
void fancyWords(cairo_t* cr, Face f, double size, const std::string& text, double cx, double cy,
                Rgb top, Rgb bottom, Rgb outline, double outlineWidth, double maxWidth, bool mixed);
// A message's lines (parted by line breaks); beyond `places` lines the last place takes the rest.
std::vector<std::string> wordLines(const std::string& text, std::size_t places);
// The pictures with words once per language of po/LINGUAS, from its catalogue, each into the
// folder of its name under `out`, made of the English pictures of `english` where they show the
// board's own; false when a catalogue cannot be read.
bool drawLanguagePictures(Studio& english, const std::string& out, const std::string& poDir,
                          int& count);

// The browser page's loading picture (after drawFrontEndPictures, whose splash it reuses), and
// the gauge in it that the page fills: web/page.css places its bar on the same pixels.
struct LoadingGauge {
    int x = 50, y = 276, w = 140, h = 6;
};
constexpr int kLoadingWordsTop = 251;  // the splash's words below the title are left out
bool drawLoadingPicture(Studio& s, const std::string& path);

// Shared pieces of artwork.
void drawItem(Canvas& c, int kind, double x, double y);   // one 28x28 item icon
void drawTile(Canvas& c, int frame, double x, double y);  // one 28x28 floor tile frame
void woodPlaque(cairo_t* cr, double x, double y, double w, double h, double r, int seed);
void parchmentShape(Canvas& c, cairo_t* cr, int seed);  // fills the current path with parchment
void tornRect(cairo_t* cr, double x, double y, double w, double h, double jag, int seed);
void skullAndBones(cairo_t* cr, double cx, double cy, double size, Rgb bone, Rgb dark);
void drawCoin(cairo_t* cr, int kind, double cx, double cy, double radius, double spin);
void drawChest(cairo_t* cr, double x, double y, double w, double h, double lidOpen, double glitter,
               int seed);
void nailHead(cairo_t* cr, double x, double y, double r = 1.6);
void drawPirate(cairo_t* cr, double x, double y, double s, double sabre, double grin);

}  // namespace pictures
