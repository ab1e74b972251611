// SPDX-License-Identifier: GPL-3.0-or-later
#include "lang/Language.h"

#include <algorithm>
#include <cctype>

#include "lang/Catalogue.h"

namespace zindara {

namespace {

// "de-at.UTF-8@euro" -> "de_AT": no encoding or modifier, an underscore before an upper-case
// region, the language in lower case.
std::string normalised(std::string_view name) {
    // The cut comes before the loop, so the hyphen in "UTF-8" can't be taken for the start of a
    // region. Without either sign, find_first_of gives npos and the whole name stays.
    name = name.substr(0, name.find_first_of(".@"));
    std::string out;
    bool region = false;
    for (const char c : name) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '-' || c == '_') {
            // This stays set, so every part after the first separator turns upper case:
            // "zh-hant-tw" gives "zh_HANT_TW".
            region = true;
            out += '_';
        } else {
            out += static_cast<char>(region ? std::toupper(u) : std::tolower(u));
        }
    }
    return out;
}

// Comparing the normalised form makes "C.UTF-8" count as well, since it shrinks to "c".
bool isCLocale(std::string_view name) {
    const std::string n = normalised(name);
    return n == "c" || n == "posix";
}

std::string_view firstSet(std::initializer_list<std::string_view> names) {
    for (const std::string_view n : names) {
        if (!n.empty()) {
            return n;
        }
    }
    return {};
}

}  // namespace

std::vector<std::string> availableLanguages() {
    std::vector<std::string> languages{std::string(kEnglish)};
    for (const EmbeddedCatalogue& e : embeddedCatalogues()) {
        languages.emplace_back(e.language);
    }
    return languages;
}

std::string matchLanguage(std::string_view name, std::span<const std::string> available) {
    if (isCLocale(name)) {
        return std::string(kEnglish);
    }
    const std::string wanted = normalised(name);
    // A name such as ".UTF-8" leaves nothing to look for.
    if (wanted.empty()) {
        return {};
    }
    const std::string base = wanted.substr(0, wanted.find('_'));
    // The comparison is exact, so `available` must hold codes in the form normalised() produces.
    const auto has = [&](const std::string& code) {
        return std::find(available.begin(), available.end(), code) != available.end();
    };
    if (has(wanted)) {
        return wanted;
    }
    if (has(base)) {
        return base;
    }
    // The first listed region wins, even for a name with another one: "pt_PT" gets "pt_BR" if
    // neither "pt_PT" nor "pt" is there. The added underscore keeps a longer language code with
    // the same beginning from matching.
    for (const std::string& code : available) {
        if (code.starts_with(base + "_")) {
            return code;
        }
    }
    return {};
}

std::string chooseDesktopLanguage(const LocaleEnvironment& env,
                                  std::span<const std::string> available) {
    const std::string_view locale = firstSet({env.lcAll, env.lcMessages, env.lang});
    // Returning here leaves LANGUAGE unread: LANG=C with LANGUAGE=de gives English.
    if (locale.empty() || isCLocale(locale)) {
        return std::string(kEnglish);
    }
    std::string_view list = env.language;
    // With "fr:de" and only "de" available, "fr" matches nothing, the list shrinks to "de", and
    // that is returned. Empty entries are passed over the same way.
    while (!list.empty()) {
        const std::size_t colon = list.find(':');
        const std::string match = matchLanguage(list.substr(0, colon), available);
        if (!match.empty()) {
            return match;
        }
        list = colon == std::string_view::npos ? std::string_view{} : list.substr(colon + 1);
    }
    const std::string match = matchLanguage(locale, available);
    return match.empty() ? std::string(kEnglish) : match;
}

std::string chooseListedLanguage(std::span<const std::string> preferences,
                                 std::span<const std::string> available) {
    for (const std::string& p : preferences) {
        const std::string match = matchLanguage(p, available);
        if (!match.empty()) {
            return match;
        }
    }
    return std::string(kEnglish);
}

}  // namespace zindara
