// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zindara {

// A letter of the extra-letters picture, which the three text fonts share: `letter` is what it
// shows, `cell` the capital whose cell width it takes (0: its own width).
struct ExtraLetter {
    char32_t letter;
    char32_t cell;
};

// The extra-letters picture's glyphs in marker order. Append only: a letter's place gives its byte.
inline constexpr std::array<ExtraLetter, 63> kExtraLetters = {{
    {U'À', 'A'}, {U'Á', 'A'}, {U'Â', 'A'}, {U'Ã', 'A'}, {U'Ä', 'A'}, {U'Æ', 0},   {U'Ç', 'C'},
    {U'È', 'E'}, {U'É', 'E'}, {U'Ê', 'E'}, {U'Ë', 'E'}, {U'Ì', 'I'}, {U'Í', 'I'}, {U'Î', 'I'},
    {U'Ï', 'I'}, {U'Ñ', 'N'}, {U'Ò', 'O'}, {U'Ó', 'O'}, {U'Ô', 'O'}, {U'Õ', 'O'}, {U'Ö', 'O'},
    {U'Ù', 'U'}, {U'Ú', 'U'}, {U'Û', 'U'}, {U'Ü', 'U'}, {U'Œ', 0},   {U'Ÿ', 'Y'}, {U'Ą', 'A'},
    {U'Ć', 'C'}, {U'Ę', 'E'}, {U'Ł', 'L'}, {U'Ń', 'N'}, {U'Ś', 'S'}, {U'Ź', 'Z'}, {U'Ż', 'Z'},
    {U'\'', 0},  {U'¡', 0},   {U'¿', 0},   {U'«', 0},   {U'»', 0},   {U'Б', 0},   {U'Г', 0},
    {U'Д', 0},   {U'Ж', 0},   {U'З', 0},   {U'И', 0},   {U'Й', 0},   {U'Л', 0},   {U'П', 0},
    {U'У', 0},   {U'Ф', 0},   {U'Ц', 0},   {U'Ч', 0},   {U'Ш', 0},   {U'Щ', 0},   {U'Ъ', 0},
    {U'Ы', 0},   {U'Ь', 0},   {U'Э', 0},   {U'Ю', 0},   {U'Я', 0},   {U'Є', 0},   {U'Ґ', 0},
}};

// The byte that stands for the k-th extra letter in font text: from 0x80 on, past the pound sign's
// 0xA3, so no byte of the fonts' own charsets is taken.
constexpr unsigned char extraLetterByte(std::size_t k) {
    const std::size_t byte = 0x80 + k;
    return static_cast<unsigned char>(byte >= 0xA3 ? byte + 1 : byte);
}

// The charset of the extra-letters picture: every extra letter's byte, in marker order.
std::string extraLettersCharset();

// The letters the text fonts can show: capitals, digits, the signs ! " £ $ % & / ( ) = ? ^ ; : ,
// . - _ @, the space (the lower-case letters of a font are its pictures, never text), the extra
// letters, and the Cyrillic capitals that look like one of those (А as A, Ё as Ë).
bool fontHasLetter(char32_t c);

// A translated text (UTF-8) as the bytes of the text fonts: an extra letter as its byte, a
// Cyrillic look-alike as the byte of its twin, and in German ß and ẞ as SS, as capitals are
// written. Nothing when some letter remains that the fonts do not have, or the text is not
// valid UTF-8.
std::optional<std::string> fontText(std::string_view utf8, std::string_view language);

// The letters of `utf8` that the fonts lack in `language` after its substitutions, each once,
// in order of first use (U+FFFD stands for bytes that are not UTF-8).
std::vector<char32_t> missingLetters(std::string_view utf8, std::string_view language);

}  // namespace zindara
