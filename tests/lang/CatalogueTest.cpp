// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "lang/Catalogue.h"

namespace zindara {
namespace {

using Messages = std::vector<std::pair<std::string, std::string>>;

// Overwrites four bytes in place and never grows the vector, so at + 4 must not exceed its size.
// For 0x950412de the first byte is 0x95 when bigEndian (shift 24) and 0xde otherwise (shift 0).
void put(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t v, bool bigEndian) {
    for (int i = 0; i < 4; ++i) {
        out[at + static_cast<std::size_t>(i)] =
            static_cast<std::uint8_t>(v >> (bigEndian ? 24 - 8 * i : 8 * i));
    }
}

// A compiled catalogue as msgfmt lays it out: header, the two string tables, then the strings
// each with its terminating zero (no hash table).
std::vector<std::uint8_t> moFile(const Messages& messages, bool bigEndian = false) {
    const auto n = static_cast<std::uint32_t>(messages.size());
    const std::uint32_t originals = 28;
    const std::uint32_t translations = originals + 8 * n;
    // Header and both tables are sized up front, since put needs the room: six messages give 28 +
    // 48 + 48 = 124 bytes, and the first string starts at 124. Bytes 20 to 27 keep their zero
    // fill, which stands for the absent hash table.
    std::vector<std::uint8_t> out(translations + 8 * n);
    put(out, 0, 0x950412de, bigEndian);
    put(out, 4, 0, bigEndian);
    put(out, 8, n, bigEndian);
    put(out, 12, originals, bigEndian);
    put(out, 16, translations, bigEndian);
    // Each table entry is a length, without the terminating zero, followed by an offset. The
    // offset is the current end of the file, so it has to be written before the string is
    // appended.
    const auto addString = [&](std::uint32_t table, std::uint32_t i, const std::string& s) {
        put(out, table + 8 * i, static_cast<std::uint32_t>(s.size()), bigEndian);
        put(out, table + 8 * i + 4, static_cast<std::uint32_t>(out.size()), bigEndian);
        out.insert(out.end(), s.begin(), s.end());
        out.push_back(0);
    };
    for (std::uint32_t i = 0; i < n; ++i) {
        addString(originals, i, messages[i].first);
    }
    for (std::uint32_t i = 0; i < n; ++i) {
        addString(translations, i, messages[i].second);
    }
    return out;
}

// The explicit lengths 8 and 10 keep the zero between singular and plural, where a plain literal
// would stop. "MENU\x04" is split from "BACK" because B, A and C would otherwise be read as
// further hex digits. The originals are not sorted, unlike msgfmt's output, so a lookup cannot
// count on file order.
const Messages kMessages = {
    {"", "Content-Type: text/plain; charset=UTF-8\n"},
    {"CREATED BY", "ERDACHT VON"},
    {"SOUND BY", ""},  // untranslated
    {std::string("ONE\0MANY", 8), std::string("EINS\0VIELE", 10)},
    {std::string("MENU\x04"
                 "BACK"),
     "ZURÜCK"},
    {"LV.", "ST."},
};

TEST(Catalogue, FindsTheTranslationsOfEitherByteOrder) {
    for (const bool bigEndian : {false, true}) {
        // The file's bytes are a temporary that is gone after this statement, so the lookups below
        // need a catalogue that keeps its own strings.
        const auto catalogue = Catalogue::parse(moFile(kMessages, bigEndian));
        ASSERT_TRUE(catalogue) << bigEndian;
        EXPECT_EQ(catalogue->translate("CREATED BY"), "ERDACHT VON");
        EXPECT_EQ(catalogue->translate("LV."), "ST.");
        // Untranslated, unknown, the header, plural and context entries give the English.
        EXPECT_FALSE(catalogue->find("SOUND BY"));
        EXPECT_EQ(catalogue->translate("SOUND BY"), "SOUND BY");
        EXPECT_EQ(catalogue->translate("NOT THERE"), "NOT THERE");
        EXPECT_FALSE(catalogue->find(""));
        EXPECT_FALSE(catalogue->find("ONE"));
        EXPECT_FALSE(catalogue->find("BACK"));
        // Of the six entries only "CREATED BY" and "LV." count.
        EXPECT_EQ(catalogue->size(), 2u);
    }
}

TEST(Catalogue, ADamagedFileIsRefusedWithoutReadingOutsideIt) {
    const std::vector<std::uint8_t> good = moFile(kMessages);
    // Every cut-off file is refused: at the least its last string lacks its zero.
    for (std::size_t size = 0; size < good.size(); ++size) {
        const std::vector<std::uint8_t> cut(good.begin(), good.begin() + static_cast<long>(size));
        EXPECT_FALSE(Catalogue::parse(cut)) << size;
    }
    struct Damage {
        const char* what;
        std::size_t at;
        std::uint32_t value;
    };
    // Offsets from 28 + 8 on hit the second original, "CREATED BY": its length at 36, its offset
    // at 40. With length 3 the byte after "CRE" is 'A', not zero. The huge values catch sums that
    // wrap in 32 bits: 0xFFFFFFF0 + 48 would come out as 32.
    const Damage damages[] = {
        {"magic", 0, 0x12345678},
        {"major revision", 4, 0x00010000},
        {"huge count", 8, 0xFFFFFFFF},
        {"count past the tables", 8, 40},
        {"originals outside", 12, 0xFFFFFFF0},
        {"translations outside", 16, static_cast<std::uint32_t>(good.size())},
        {"a string's length", 28 + 8, 0xFFFFFFFF},
        {"a string's offset", 28 + 12, static_cast<std::uint32_t>(good.size())},
        {"a string without its zero", 28 + 8, 3},
    };
    for (const Damage& d : damages) {
        std::vector<std::uint8_t> bad = good;
        put(bad, d.at, d.value, false);
        EXPECT_FALSE(Catalogue::parse(bad)) << d.what;
    }
    // Every single flipped byte: refused or read, but never outside the file (the sanitizers
    // watch), and a catalogue that is read still answers.
    for (std::size_t at = 0; at < good.size(); ++at) {
        std::vector<std::uint8_t> bad = good;
        // The mask is not zero, so the byte always changes. A change inside a string's text can
        // leave a readable file, hence no refusal is expected here.
        bad[at] ^= 0xA5;
        if (const auto catalogue = Catalogue::parse(bad)) {
            (void)catalogue->translate("CREATED BY");
        }
    }
}

TEST(Catalogue, EveryEmbeddedLanguageLoadsAndEnglishNeedsNone) {
    // Without this an empty list would let the loop pass with nothing checked.
    ASSERT_FALSE(embeddedCatalogues().empty());
    for (const EmbeddedCatalogue& e : embeddedCatalogues()) {
        const Translation t = Translation::load(e.language);
        EXPECT_EQ(t.language, e.language);
        ASSERT_TRUE(t.catalogue) << e.language;
        EXPECT_GT(t.catalogue->size(), 0u) << e.language;
    }
    // "de_DE" gives English because load matches no region to its language; that fallback belongs
    // to the choosing functions in lang/Language.h.
    for (const char* english : {"en", "", "xx", "de_DE"}) {
        const Translation t = Translation::load(english);
        EXPECT_TRUE(t.isEnglish()) << english;
        EXPECT_EQ(t.language, "en");
        EXPECT_EQ(t.translate("CREATED BY"), "CREATED BY");
    }
}

}  // namespace
}  // namespace zindara
