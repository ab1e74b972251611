// SPDX-License-Identifier: GPL-3.0-or-later
#include "lang/Lettering.h"

#include <algorithm>
#include <array>
#include <optional>
#include <span>
#include <string_view>

namespace zindara {

namespace {

constexpr char32_t kInvalid = 0xFFFD;
constexpr std::string_view kSigns = "!\"$%&/()=?^;:,.-_@ ";
constexpr char32_t kPound = 0xA3;

// One code point from the front of `text`, which it then leaves; kInvalid for a malformed,
// overlong or surrogate sequence (one byte is consumed).
char32_t nextCodePoint(std::string_view& text) {
    const auto lead = static_cast<unsigned char>(text[0]);
    int length = 0;
    char32_t c = 0;
    if (lead < 0x80) {
        text.remove_prefix(1);
        return lead;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2;
        c = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        c = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        c = lead & 0x07;
    } else {
        text.remove_prefix(1);
        return kInvalid;
    }
    if (text.size() < static_cast<std::size_t>(length)) {
        text.remove_prefix(1);
        return kInvalid;
    }
    for (int i = 1; i < length; ++i) {
        const auto b = static_cast<unsigned char>(text[i]);
        if ((b & 0xC0) != 0x80) {
            text.remove_prefix(1);
            return kInvalid;
        }
        c = c << 6 | (b & 0x3F);
    }
    static constexpr std::array<char32_t, 5> kSmallest = {0, 0, 0x80, 0x800, 0x10000};
    if (c < kSmallest[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        text.remove_prefix(1);
        return kInvalid;
    }
    text.remove_prefix(length);
    return c;
}

struct Substitution {
    char32_t letter;
    const char* spelled;
};

// Capitals have no sharp s of their own in the fonts: SS, as German capitals are written.
constexpr std::array<Substitution, 2> kGerman = {{
    {0x1E9E, "SS"},
    {0xDF, "SS"},
}};

std::span<const Substitution> substitutions(std::string_view language) {
    const std::string_view base = language.substr(0, language.find('_'));
    if (base == "de") {
        return kGerman;
    }
    return {};
}

struct Twin {
    char32_t cyrillic;
    char32_t latin;
};

// Cyrillic capitals drawn with the glyph of the Latin letter they look like.
constexpr std::array<Twin, 14> kTwins = {{
    {U'А', 'A'},
    {U'В', 'B'},
    {U'Е', 'E'},
    {U'Ё', U'Ë'},
    {U'І', 'I'},
    {U'Ї', U'Ï'},
    {U'К', 'K'},
    {U'М', 'M'},
    {U'Н', 'H'},
    {U'О', 'O'},
    {U'Р', 'P'},
    {U'С', 'C'},
    {U'Т', 'T'},
    {U'Х', 'X'},
}};

bool ownLetter(char32_t c) {
    return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == kPound ||
           (c < 0x80 && kSigns.find(static_cast<char>(c)) != std::string_view::npos);
}

// The font byte of a letter the fonts draw, or nothing.
std::optional<unsigned char> fontByte(char32_t c) {
    const auto twin =
        std::find_if(kTwins.begin(), kTwins.end(), [c](const Twin& t) { return t.cyrillic == c; });
    if (twin != kTwins.end()) {
        c = twin->latin;
    }
    if (ownLetter(c)) {
        return static_cast<unsigned char>(c);  // ASCII, or the pound sign's Latin-1 byte
    }
    for (std::size_t k = 0; k < kExtraLetters.size(); ++k) {
        if (kExtraLetters[k].letter == c) {
            return extraLetterByte(k);
        }
    }
    return std::nullopt;
}

// Appends the letter's font bytes; false when the fonts cannot show it.
bool appendLetter(std::string& out, char32_t c, std::span<const Substitution> table) {
    if (const auto byte = fontByte(c)) {
        out += static_cast<char>(*byte);
        return true;
    }
    const auto it = std::find_if(table.begin(), table.end(),
                                 [c](const Substitution& s) { return s.letter == c; });
    if (it == table.end()) {
        return false;
    }
    out += it->spelled;
    return true;
}

}  // namespace

std::string extraLettersCharset() {
    std::string charset;
    for (std::size_t k = 0; k < kExtraLetters.size(); ++k) {
        charset += static_cast<char>(extraLetterByte(k));
    }
    return charset;
}

bool fontHasLetter(char32_t c) {
    return fontByte(c).has_value();
}

std::optional<std::string> fontText(std::string_view utf8, std::string_view language) {
    const auto table = substitutions(language);
    std::string out;
    while (!utf8.empty()) {
        if (!appendLetter(out, nextCodePoint(utf8), table)) {
            return std::nullopt;
        }
    }
    return out;
}

std::vector<char32_t> missingLetters(std::string_view utf8, std::string_view language) {
    const auto table = substitutions(language);
    std::vector<char32_t> missing;
    std::string scratch;
    while (!utf8.empty()) {
        const char32_t c = nextCodePoint(utf8);
        if (!appendLetter(scratch, c, table) &&
            std::find(missing.begin(), missing.end(), c) == missing.end()) {
            missing.push_back(c);
        }
    }
    return missing;
}

}  // namespace zindara
