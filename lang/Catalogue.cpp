// SPDX-License-Identifier: GPL-3.0-or-later
#include "lang/Catalogue.h"

#include <utility>

namespace zindara {

namespace {

// Reads translations from gettext's binary catalogue format (MO) and looks them up by their
// English text. Loading picks the embedded file of a language, checks its header and both string
// tables against the file's size, then copies the usable pairs out. One damaged entry rejects the
// whole file, while a message that has no translation falls back to its English words.
constexpr std::uint32_t kMagic = 0x950412de;
constexpr std::uint32_t kMagicSwapped = 0xde120495;
constexpr std::size_t kHeaderSize = 28;

// Bounds-checked access to the file's bytes; a read that would leave them gives nullopt instead.
struct Reader {
    std::span<const std::uint8_t> bytes;
    bool swapped = false;

    std::optional<std::uint32_t> word(std::size_t at) const {
        // The first test keeps the subtraction from wrapping when the position lies past the end.
        if (at > bytes.size() || bytes.size() - at < 4) {
            return std::nullopt;
        }
        const std::uint8_t* p = bytes.data() + at;
        // Words are put together byte by byte, so neither the host's byte order nor the alignment
        // matters. The bytes de 12 04 95 read as kMagic; the reverse order reads as kMagicSwapped,
        // and parse then sets swapped for the words that follow.
        if (swapped) {
            return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 |
                   std::uint32_t{p[2]} << 8 | std::uint32_t{p[3]};
        }
        return std::uint32_t{p[3]} << 24 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[1]} << 8 |
               std::uint32_t{p[0]};
    }

    // String n of the table at `table`: its length and offset, the string itself within the file
    // and followed by its terminating zero.
    std::optional<std::string_view> string(std::size_t table, std::uint32_t n) const {
        // A table entry takes 8 bytes, the length first and then the offset.
        const std::size_t entry = table + std::size_t{n} * 8;
        const auto length = word(entry);
        const auto offset = word(entry + 4);
        // The length must be strictly smaller than what is left, to leave room for the zero. In a
        // 100-byte file, a string at offset 90 may have 9 bytes, with its zero at 99, but not 10.
        if (!length || !offset || *offset > bytes.size() ||
            bytes.size() - *offset <= std::size_t{*length} || bytes[*offset + *length] != 0) {
            return std::nullopt;
        }
        return std::string_view(reinterpret_cast<const char*>(bytes.data() + *offset), *length);
    }
};

}  // namespace

std::optional<Catalogue> Catalogue::parse(std::span<const std::uint8_t> bytes) {
    Reader reader{bytes};
    const auto magic = reader.word(0);
    if (!magic || bytes.size() < kHeaderSize) {
        return std::nullopt;
    }
    if (*magic == kMagicSwapped) {
        reader.swapped = true;
    } else if (*magic != kMagic) {
        return std::nullopt;
    }
    const auto revision = reader.word(4);
    const auto count = reader.word(8);
    const auto originals = reader.word(12);
    const auto translations = reader.word(16);
    // Only the major revision 0 is known; every table must lie wholly inside the file.
    if (!revision || (*revision >> 16) != 0 || !count || !originals || !translations) {
        return std::nullopt;
    }
    const std::size_t tableBytes = std::size_t{*count} * 8;
    for (const std::uint32_t table : {*originals, *translations}) {
        // The count is tested first: where std::size_t has 32 bits, tableBytes could have wrapped
        // for a huge count, and this test refuses such a count before the product is used.
        if (*count > bytes.size() / 8 || table > bytes.size() ||
            bytes.size() - table < tableBytes) {
            return std::nullopt;
        }
    }
    Catalogue catalogue;
    for (std::uint32_t n = 0; n < *count; ++n) {
        const auto english = reader.string(*originals, n);
        const auto translated = reader.string(*translations, n);
        if (!english || !translated) {
            return std::nullopt;
        }
        // The header (empty id), plural forms (a zero inside) and messages with a context.
        if (english->empty() || english->find('\0') != std::string_view::npos ||
            english->find('\x04') != std::string_view::npos) {
            continue;
        }
        // Only the text before the first zero is kept. An empty translation is not stored, so
        // looking it up finds nothing and translate gives the English words.
        const std::string_view text = translated->substr(0, translated->find('\0'));
        if (!text.empty()) {
            // Both strings are copied, because the views point into the file's bytes.
            catalogue.messages_.emplace(std::string(*english), std::string(text));
        }
    }
    return catalogue;
}

// The view refers to text held by the catalogue, so it must not outlive it.
std::optional<std::string_view> Catalogue::find(std::string_view english) const {
    const auto it = messages_.find(english);
    if (it == messages_.end()) {
        return std::nullopt;
    }
    return std::string_view(it->second);
}

// For an unknown message the caller's own view comes back, so the result lives only as long as the
// text passed in.
std::string_view Catalogue::translate(std::string_view english) const {
    return find(english).value_or(english);
}

std::optional<Catalogue> loadCatalogue(std::string_view language) {
    for (const EmbeddedCatalogue& e : embeddedCatalogues()) {
        // The name must match exactly; a regional name does not fall back to its plain language.
        // An unknown language and a file that fails to parse both end in nullopt.
        if (language == e.language) {
            return Catalogue::parse(
                std::span<const std::uint8_t>(e.begin, static_cast<std::size_t>(e.end - e.begin)));
        }
    }
    return std::nullopt;
}

Translation Translation::load(std::string_view language) {
    Translation t;
    t.catalogue = loadCatalogue(language);
    // The language is recorded only once its catalogue has parsed, so a failed load does not carry
    // the requested name.
    if (t.catalogue) {
        t.language = std::string(language);
    }
    return t;
}

}  // namespace zindara
