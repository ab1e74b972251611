// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace zindara {

// Marks an English message for the catalogue's template (xgettext --keyword=N_) and leaves it
// as it is; the translation is looked up where the text is shown.
constexpr const char* N_(const char* english) {
    return english;
}

// The messages of one language, read from a compiled gettext catalogue (.mo). The English text
// is the message id, so English needs no catalogue.
class Catalogue {
  public:
    // Reads the file's messages; nothing when it is not a catalogue or any table or string lies
    // outside it. Plural forms and messages with a context are not used by the game and skipped.
    static std::optional<Catalogue> parse(std::span<const std::uint8_t> bytes);

    // The translation, or nothing when the catalogue has none (or an empty one).
    std::optional<std::string_view> find(std::string_view english) const;
    // The translation, or the English text itself.
    std::string_view translate(std::string_view english) const;
    std::size_t size() const { return messages_.size(); }

  private:
    std::map<std::string, std::string, std::less<>> messages_;
};

// The language the player reads and its catalogue (none for English).
struct Translation {
    std::string language = "en";
    std::optional<Catalogue> catalogue;

    // The embedded catalogue of `language`; English when there is none or it is damaged.
    static Translation load(std::string_view language);
    std::string_view translate(std::string_view english) const {
        return catalogue ? catalogue->translate(english) : english;
    }
    bool isEnglish() const { return !catalogue; }
};

// One compiled catalogue embedded into the program, under its language code ("de", "pt_BR").
struct EmbeddedCatalogue {
    const char* language;
    const unsigned char* begin;
    const unsigned char* end;
};
// Generated at build time from po/*.po, sorted by language code.
std::span<const EmbeddedCatalogue> embeddedCatalogues();

// The embedded catalogue of `language`, read; nothing for English, an unknown language or a
// damaged catalogue.
std::optional<Catalogue> loadCatalogue(std::string_view language);

}  // namespace zindara
