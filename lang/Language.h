// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zindara {

// English, the language of the message ids: it needs no catalogue.
inline constexpr std::string_view kEnglish = "en";

// The languages the program can show: English and every embedded catalogue's.
std::vector<std::string> availableLanguages();

// The language one name asks for ("de_AT.UTF-8@euro", "pt-BR", "C"), among `available`: the
// name itself, then its language without the region (de_AT -> de), then that language in any
// region (pt -> pt_BR). C and POSIX mean English. Empty when nothing matches.
std::string matchLanguage(std::string_view name, std::span<const std::string> available);

// The desktop's variables, unset ones empty.
struct LocaleEnvironment {
    std::string_view language;    // LANGUAGE: a colon-separated list of preferences
    std::string_view lcAll;       // LC_ALL
    std::string_view lcMessages;  // LC_MESSAGES
    std::string_view lang;        // LANG
};

// As gettext chooses: the locale is the first set of LC_ALL, LC_MESSAGES and LANG; unless it is
// C or POSIX, LANGUAGE's entries are tried first, in order, then the locale itself. English when
// none names an available language.
std::string chooseDesktopLanguage(const LocaleEnvironment& env,
                                  std::span<const std::string> available);

// The browser's preferences (navigator.languages, best first); English when none is available.
std::string chooseListedLanguage(std::span<const std::string> preferences,
                                 std::span<const std::string> available);

}  // namespace zindara
