// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zindara {

// The text fonts' letters: capitals, digits, the signs ! " £ $ % & / ( ) = ? ^ ; : , . - _ @
// and the space (the lower-case letters of a font are its pictures, never text).
bool fontHasLetter(char32_t c);

// A translated text (UTF-8) as the bytes of the text fonts, with the substitutions that are
// correct spelling in that language where the fonts lack a letter: in German Ä Ö Ü as AE OE UE
// and ẞ as SS; in French and Spanish a capital's accent left off (never Spanish Ñ). Nothing
// when some letter remains that the fonts do not have, or the text is not valid UTF-8.
std::optional<std::string> fontText(std::string_view utf8, std::string_view language);

// The letters of `utf8` that the fonts lack in `language` after its substitutions, each once,
// in order of first use (U+FFFD stands for bytes that are not UTF-8).
std::vector<char32_t> missingLetters(std::string_view utf8, std::string_view language);

}  // namespace zindara
