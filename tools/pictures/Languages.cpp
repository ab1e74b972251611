// SPDX-License-Identifier: GPL-3.0-or-later
// The pictures with words in every language of the catalogue: po/LINGUAS names the languages,
// po/LANG.po holds each one's words; a message without a translation keeps its English words.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "Art.h"
#include "BoardWords.h"
#include "Words.h"

namespace pictures {

namespace {

// The text of a quoted po string ("..." with C escapes) starting at `line`'s first quote.
std::string unquote(const std::string& line) {
    // The text runs from the first quote to the last, so an escaped quote inside does not end it
    // and the keyword in front (msgid or msgstr) falls away. The line must hold both an opening
    // and a closing quote.
    std::string out;
    const std::size_t first = line.find('"');
    const std::size_t last = line.rfind('"');
    for (std::size_t i = first + 1; i < last; ++i) {
        // A backslash takes the next character with it: n gives a line break, t a tab, and any
        // other character stands for itself, which covers escaped quotes and backslashes. The
        // bound keeps the closing quote from being taken as the escaped character.
        if (line[i] == '\\' && i + 1 < last) {
            const char e = line[++i];
            out += e == 'n' ? '\n' : e == 't' ? '\t' : e;
        } else {
            out += line[i];
        }
    }
    return out;
}

// msgid to msgstr of a po file (its header, plural forms and messages with a context, such as the
// man page's, left out); false when unreadable.
bool readCatalogue(const std::string& path, std::map<std::string, std::string>& words) {
    std::ifstream in(path);
    if (!in) {
        return false;
    }
    std::string line, id, str;
    // Where a continuation line goes: to id, to str, or nowhere when null. A long message often
    // starts with an empty quoted string and has all its text on the lines below.
    std::string* into = nullptr;
    bool contextual = false;
    // Ends the message being gathered and clears the state for the next. The header has an empty
    // id, and an untranslated message an empty str, so neither enters the map and the lookup later
    // falls back to English. A repeated id keeps its last translation.
    auto keep = [&] {
        if (!contextual && !id.empty() && !str.empty()) {
            words[id] = str;
        }
        id.clear();
        str.clear();
        into = nullptr;
        contextual = false;
    };
    while (std::getline(in, line)) {
        if (line.rfind("msgctxt ", 0) == 0) {
            keep();
            contextual = true;
        } else if (line.rfind("msgid ", 0) == 0) {
            if (!contextual) {
                keep();
            }
            id = unquote(line);
            into = &id;
        } else if (line.rfind("msgstr ", 0) == 0) {
            str = unquote(line);
            into = &str;
        } else if (!line.empty() && line[0] == '"' && into != nullptr) {
            *into += unquote(line);
        } else if (line.rfind("msgid_plural", 0) == 0 || line.rfind("msgstr[", 0) == 0) {
            // With no target, the continuation lines of a plural form are not glued to the
            // singular id. Its str stays empty, so keep() drops the message.
            into = nullptr;
        }
    }
    // No later msgid closes the last message, so it is stored here.
    keep();
    return true;
}

}  // namespace

// Draws one folder of pictures for each language. An unreadable catalogue or a missing letter
// makes the result false but does not stop the loop, so one run reports the trouble of several
// languages. `count` is added to, not reset.
bool drawLanguagePictures(Studio& english, const std::string& out, const std::string& poDir,
                          int& count) {
    std::ifstream languages(poDir + "/LINGUAS");
    if (!languages) {
        std::fprintf(stderr, "zindara-pictures: cannot read %s/LINGUAS\n", poDir.c_str());
        return false;
    }
    bool ok = true;
    // Drawn once and shared, since the frame holds nothing that depends on the language.
    const std::unique_ptr<Canvas> sunset = sunsetFrame();  // under the title
    std::string language;
    while (std::getline(languages, language)) {
        if (language.empty() || language[0] == '#') {
            continue;
        }
        // A new map for each language, so no words carry over from the one before. The lambdas
        // below return pointers into it, so it must outlive the drawing and stay unchanged after
        // readCatalogue.
        std::map<std::string, std::string> words;
        if (!readCatalogue(poDir + "/" + language + ".po", words)) {
            std::fprintf(stderr, "zindara-pictures: cannot read %s/%s.po\n", poDir.c_str(),
                         language.c_str());
            ok = false;
            continue;
        }
        // A letter that no face has would be left out of the picture: that fails the run.
        auto missing = [&](const std::vector<char32_t>& letters, const char* text) {
            for (const char32_t c : letters) {
                std::fprintf(stderr, "zindara-pictures: %s: no font has U+%04X of \"%s\"\n",
                             language.c_str(), static_cast<unsigned>(c), text);
                ok = false;
            }
        };
        // Gives the translation, or the English pointer itself when the catalogue lacks the
        // message. It checks no letters; said() and handWritten() add that for the faces they draw
        // with.
        auto translated = [&](const char* english) {
            const auto it = words.find(english);
            return it == words.end() ? english : it->second.c_str();
        };
        // The faces passed here should be those the picture is drawn with, or the check looks at
        // the wrong letters. The text is returned even when letters are missing; only `ok` records
        // it.
        auto said = [&](const char* english, const MixedFaces& faces = {}) {
            const char* text = translated(english);
            missing(lettersNoFaceHas(text, faces), text);
            return text;
        };
        auto handWritten = [&](const char* english) {
            const char* text = translated(english);
            missing(handLettersNoFaceHas(text, Face::FellItalic), text);
            return text;
        };
        const std::string folder = out + "/" + language;
        std::filesystem::create_directories(folder);
        Studio s(folder);
        const char* ranks[9];
        for (int i = 0; i < 9; ++i) {
            ranks[i] = said(kRankWords[i]);
        }
        drawRankLabels(s, ranks, true);
        const char* captions[8];
        for (int i = 0; i < 8; ++i) {
            captions[i] = said(kCaptionWords[i]);
        }
        drawMenuCaptions(s, captions, true);
        const char* dialog[5];
        for (int i = 0; i < 5; ++i) {
            dialog[i] = said(kContinueWords[i]);
        }
        drawContinueDialog(s, dialog, true);
        const char* splash[2] = {said(kSplashWords[0], {Face::CinzelBold, Face::CinzelBoldExt}),
                                 handWritten(kSplashWords[1])};
        drawSplash(s, splash, true);
        drawTitle(s, *sunset, handWritten(kTitleWords));
        drawChestPanel(s, said(kChestSignWords, {Face::DecoBlack, Face::DecoBlackExt}), true);
        const char* const help[2] = {said(kHelpPictureWords[0]), said(kHelpPictureWords[1])};
        // Here `english` is the Studio passed in by the caller, not the message parameter of the
        // same name in the lambdas above.
        drawHelpFont(s, english, help, true);
        drawCreditsFont(s, said(kCreditsBannerWords, {Face::DecoBlack, Face::DecoBlackExt}), true);
        // The board's words come from faces of their own (lines parted), which check their letters.
        const BoardWords& e = kBoardWords;
        auto t = translated;
        // The values are matched by position, so their order must follow the fields of BoardWords.
        const BoardWords board = {
            t(e.combo),        t(e.time),     t(e.sound),      t(e.menu),   t(e.level),
            t(e.backQuestion), t(e.yes),      t(e.no),         t(e.youWin), t(e.tapToGoOn),
            t(e.youLose),      t(e.wellDone), t(e.invitation), t(e.name),
        };
        drawBoardWordPictures(s, board, true);
        // s.ok() comes first so that it is asked even after an earlier failure, and a later
        // success cannot turn `ok` back to true.
        ok = s.ok() && ok;
        count += s.count();
    }
    // Asked once after all the languages, so this message cannot say which of them is at fault.
    if (lettersMissing()) {
        std::fprintf(stderr, "zindara-pictures: a translation uses a letter that no font has\n");
        ok = false;
    }
    return ok;
}

}  // namespace pictures
