// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the browser page's own words in every language, so that the page speaks its language
// from its first instant, before (or without) the program:
//
//     MakePageTexts SITE MANIFEST LANG=CATALOGUE.mo...
//
// SITE/texts.js maps each English sentence of web/page.js to its translation, for each language,
// and SITE/manifest.LANG.webmanifest is the web app manifest MANIFEST with its words translated.
// Each catalogue holds the page's messages alone (msgmerge of its .po with what xgettext finds in
// web/page.js, then msgfmt). An untranslated message is left out, so the page shows its English.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

bool fail(const std::string& message) {
    std::cerr << "MakePageTexts: " << message << '\n';
    return false;
}

std::string readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A compiled catalogue's messages (English to translation); false when it is not one.
bool readCatalogue(const std::string& mo, std::map<std::string, std::string>& messages) {
    if (mo.size() < 28) {
        return false;
    }
    const auto byte = [&](std::size_t at) {
        return static_cast<std::uint32_t>(static_cast<unsigned char>(mo[at]));
    };
    const bool little = byte(0) == 0xde && byte(1) == 0x12 && byte(2) == 0x04 && byte(3) == 0x95;
    const bool big = byte(0) == 0x95 && byte(1) == 0x04 && byte(2) == 0x12 && byte(3) == 0xde;
    if (!little && !big) {
        return false;
    }
    const auto word = [&](std::size_t at) -> std::uint32_t {
        if (at + 4 > mo.size()) {
            return 0xffffffffu;
        }
        return little ? byte(at) | byte(at + 1) << 8 | byte(at + 2) << 16 | byte(at + 3) << 24
                      : byte(at + 3) | byte(at + 2) << 8 | byte(at + 1) << 16 | byte(at) << 24;
    };
    const std::uint32_t count = word(8);
    const std::uint32_t originals = word(12);
    const std::uint32_t translations = word(16);
    const auto text = [&](std::uint32_t table, std::uint32_t index, std::string& out) {
        const std::uint64_t entry = std::uint64_t{table} + 8ull * index;
        const std::uint32_t length = word(entry);
        const std::uint32_t offset = word(entry + 4);
        if (entry + 8 > mo.size() || std::uint64_t{offset} + length > mo.size()) {
            return false;
        }
        out = mo.substr(offset, length);
        return true;
    };
    for (std::uint32_t i = 0; i < count; ++i) {
        std::string english;
        std::string translated;
        if (!text(originals, i, english) || !text(translations, i, translated)) {
            return false;
        }
        // The header, messages with a context or a plural: none of them the page's.
        if (english.empty() || english.find('\x04') != std::string::npos ||
            english.find('\0') != std::string::npos || translated.empty()) {
            continue;
        }
        messages[english] = translated;
    }
    return true;
}

// A JavaScript string literal of UTF-8 text.
std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (u < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", u);
            out += escaped;
        } else {
            out += c;
        }
    }
    return out + '"';
}

// Writes a file only when it changes, so that nothing after it rebuilds for nothing.
bool writeIfChanged(const fs::path& path, const std::string& text) {
    if (fs::exists(path) && readAll(path) == text) {
        return true;
    }
    std::ofstream file(path, std::ios::binary);
    file << text;
    return static_cast<bool>(file) || fail("cannot write " + path.string());
}

// The manifest with each of its string values that the catalogue translates translated.
std::string translatedManifest(const std::string& manifest,
                               const std::map<std::string, std::string>& messages) {
    std::string out = manifest;
    for (const auto& [english, translated] : messages) {
        const std::string from = ": " + quoted(english);
        const std::string to = ": " + quoted(translated);
        for (std::size_t at = out.find(from); at != std::string::npos;
             at = out.find(from, at + to.size())) {
            out.replace(at, from.size(), to);
        }
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "usage: MakePageTexts SITE MANIFEST LANG=CATALOGUE.mo...\n";
        return 2;
    }
    const fs::path site = argv[1];
    const std::string manifest = readAll(argv[2]);
    if (manifest.empty()) {
        fail(std::string("no manifest in ") + argv[2]);
        return 1;
    }
    std::ostringstream js;
    js << "// Generated by tools/web/MakePageTexts.cpp from po/: the page's own sentences in each\n"
          "// language, keyed by their English.\n"
          "window.zindaraTexts = {\n";
    for (int i = 3; i < argc; ++i) {
        const std::string argument = argv[i];
        const std::size_t equals = argument.find('=');
        if (equals == std::string::npos || equals == 0) {
            fail("expected LANG=CATALOGUE.mo, not " + argument);
            return 2;
        }
        const std::string language = argument.substr(0, equals);
        const fs::path path = argument.substr(equals + 1);
        std::map<std::string, std::string> messages;
        if (!readCatalogue(readAll(path), messages)) {
            fail(path.string() + " is not a compiled catalogue");
            return 1;
        }
        js << "  " << quoted(language) << ": {\n";
        for (const auto& [english, translated] : messages) {
            js << "    " << quoted(english) << ": " << quoted(translated) << ",\n";
        }
        js << "  },\n";
        if (!writeIfChanged(site / ("manifest." + language + ".webmanifest"),
                            translatedManifest(manifest, messages))) {
            return 1;
        }
    }
    js << "};\n";
    return writeIfChanged(site / "texts.js", js.str()) ? 0 : 1;
}
