// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the browser edition's resources as a few files for the page to stream in: one a stage
// of frontend/ResourceStages.h in the order the game needs them, and for each language one a
// stage holding only that language's pictures (resources/bitmap/LANG/*.png), so that a player
// fetches one language, each picture with its stage. Each file is named after its contents, so
// a cache never mixes two builds'. Beside them: the table the program is built with (each
// resource's file, place, length and, for a picture, its size) and packs.js, which tells the page
// and the offline worker the files and the game's languages.
//
//     MakePacks RESOURCES SITE INDEX.cpp LANGUAGES
//
// LANGUAGES: the game's languages besides English, separated by commas.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "frontend/ResourceStages.h"

namespace fs = std::filesystem;
using namespace zindara;

namespace {

struct Item {
    ResourceType type;
    int id;
    fs::path path;
    int width = 0;
    int height = 0;
    std::uint32_t offset = 0;
    std::uint32_t size = 0;
};

struct Pack {
    int stage;
    std::string language;  // empty: a stage's
    std::vector<Item> items;
    std::string file;
    std::uint32_t size = 0;
};

std::vector<char> readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The size from a PNG's header; false when the file starts no PNG.
bool pngSize(const std::vector<char>& png, int& width, int& height) {
    static const unsigned char kStart[16] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n',
                                             0,    0,   0,   13,  'I',  'H',  'D',  'R'};
    if (png.size() < 33 ||
        !std::equal(kStart, kStart + 16, png.begin(),
                    [](unsigned char a, char b) { return a == static_cast<unsigned char>(b); })) {
        return false;
    }
    auto be32 = [&png](std::size_t at) {
        return (std::uint32_t{static_cast<unsigned char>(png[at])} << 24) |
               (std::uint32_t{static_cast<unsigned char>(png[at + 1])} << 16) |
               (std::uint32_t{static_cast<unsigned char>(png[at + 2])} << 8) |
               static_cast<unsigned char>(png[at + 3]);
    };
    width = static_cast<int>(be32(16));
    height = static_cast<int>(be32(20));
    return width > 0 && height > 0 && width <= 8192 && height <= 8192;
}

std::uint64_t fnv1a(const std::string& bytes) {
    std::uint64_t h = 1469598103934665603ull;
    for (const char c : bytes) {
        h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    }
    return h;
}

// Numbered files of one kind in a folder, by number.
std::vector<Item> numbered(const fs::path& folder, const std::string& extension,
                           ResourceType type) {
    std::vector<Item> items;
    if (!fs::is_directory(folder)) {
        return items;
    }
    static const std::regex kNumber("[0-9]+");
    for (const fs::directory_entry& e : fs::directory_iterator(folder)) {
        const fs::path& p = e.path();
        if (e.is_regular_file() && p.extension() == extension &&
            std::regex_match(p.stem().string(), kNumber)) {
            items.push_back(Item{type, std::stoi(p.stem().string()), p});
        }
    }
    std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.id < b.id; });
    return items;
}

int tableOrder(const Item& item) {
    int i = 0;
    for (const StagedResource& r : kStagedResources) {
        if (r.type == item.type && r.id == item.id) {
            return i;
        }
        ++i;
    }
    return i;
}

// In the order the stages' table names them; the rest by number, after them.
void sortByNeed(std::vector<Item>& items) {
    std::stable_sort(items.begin(), items.end(),
                     [](const Item& a, const Item& b) { return tableOrder(a) < tableOrder(b); });
}

const char* typeName(ResourceType type) {
    switch (type) {
        case ResourceType::Bitmap:
            return "Bitmap";
        case ResourceType::Wave:
            return "Wave";
        default:
            return "PtMod";
    }
}

bool fail(const std::string& message) {
    std::cerr << "MakePacks: " << message << "\n";
    return false;
}

bool writePack(Pack& pack, const fs::path& site) {
    std::string bytes;
    for (Item& item : pack.items) {
        const std::vector<char> data = readAll(item.path);
        if (item.type == ResourceType::Bitmap && !pngSize(data, item.width, item.height)) {
            return fail(item.path.string() + " is no PNG picture");
        }
        // Each resource starts on 16 bytes, as the embedded ones do.
        bytes.resize((bytes.size() + 15) / 16 * 16, '\0');
        item.offset = static_cast<std::uint32_t>(bytes.size());
        item.size = static_cast<std::uint32_t>(data.size());
        bytes.append(data.begin(), data.end());
    }
    char hash[17];
    std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(fnv1a(bytes)));
    const std::string stage = std::to_string(pack.stage);
    const std::string name = pack.language.empty() ? stage : pack.language + "-" + stage;
    pack.file = "res-" + name + "." + hash + ".bin";
    pack.size = static_cast<std::uint32_t>(bytes.size());
    const fs::path out = site / pack.file;
    if (!fs::exists(out) || fs::file_size(out) != bytes.size()) {
        std::ofstream file(out, std::ios::binary);
        file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!file) {
            return fail("cannot write " + out.string());
        }
    }
    return true;
}

// Written only when it changes, so the program is not rebuilt for nothing.
bool writeIfChanged(const fs::path& path, const std::string& text) {
    if (fs::exists(path)) {
        const std::vector<char> old = readAll(path);
        if (std::string(old.begin(), old.end()) == text) {
            return true;
        }
    }
    std::ofstream file(path, std::ios::binary);
    file << text;
    return static_cast<bool>(file) || fail("cannot write " + path.string());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::cerr << "usage: MakePacks RESOURCES SITE INDEX.cpp LANGUAGES\n";
        return 2;
    }
    const fs::path resources = argv[1];
    const fs::path site = argv[2];
    const fs::path index = argv[3];
    std::vector<std::string> languages{"en"};
    std::stringstream listed(argv[4]);
    for (std::string language; std::getline(listed, language, ',');) {
        if (!language.empty()) {
            languages.push_back(language);
        }
    }

    std::vector<Pack> packs;
    for (int stage = 0; stage < kStageCount; ++stage) {
        packs.push_back(Pack{stage, {}, {}, {}, 0});
    }
    for (const auto& [folder, extension, type] :
         {std::tuple{"bitmap", ".png", ResourceType::Bitmap},
          std::tuple{"wave", ".wav", ResourceType::Wave},
          std::tuple{"ptmod", ".mod", ResourceType::PtMod}}) {
        for (Item& item : numbered(resources / folder, extension, type)) {
            packs[static_cast<std::size_t>(stageOf(item.type, item.id))].items.push_back(item);
        }
    }
    for (Pack& pack : packs) {
        sortByNeed(pack.items);
    }
    static const std::regex kLanguage("[a-z][a-z][a-z]?(_[A-Z][A-Z])?");
    std::vector<fs::path> folders;
    for (const fs::directory_entry& e : fs::directory_iterator(resources / "bitmap")) {
        if (e.is_directory() && std::regex_match(e.path().filename().string(), kLanguage)) {
            folders.push_back(e.path());
        }
    }
    std::sort(folders.begin(), folders.end());
    for (const fs::path& folder : folders) {
        std::map<int, Pack> byStage;
        for (const Item& item : numbered(folder, ".png", ResourceType::Bitmap)) {
            const int stage = stageNumber(stageOf(item.type, item.id));
            auto [at, added] =
                byStage.try_emplace(stage, Pack{stage, folder.filename().string(), {}, {}, 0});
            at->second.items.push_back(item);
        }
        for (auto& [stage, pack] : byStage) {
            sortByNeed(pack.items);
            packs.push_back(std::move(pack));
        }
    }

    for (Pack& pack : packs) {
        if (!writePack(pack, site)) {
            return 1;
        }
    }
    // The last build's files go, so the offline worker keeps only this one's.
    for (const fs::directory_entry& e : fs::directory_iterator(site)) {
        const std::string name = e.path().filename().string();
        if (name.starts_with("res-") && name.ends_with(".bin") &&
            std::none_of(packs.begin(), packs.end(),
                         [&](const Pack& p) { return p.file == name; })) {
            fs::remove(e.path());
        }
    }

    std::ostringstream cpp;
    cpp << "// Generated by tools/web/MakePacks.cpp; do not edit.\n"
           "#include \"platform/web/StreamedResources.h\"\n\nnamespace zindara {\n\nnamespace {\n"
           "const StreamedPack kPacks[] = {\n";
    for (const Pack& pack : packs) {
        cpp << "    {" << pack.stage << ", \"" << pack.language << "\", " << pack.size << "u},\n";
    }
    cpp << "};\nconst StreamedResource kResources[] = {\n";
    for (std::size_t p = 0; p < packs.size(); ++p) {
        for (const Item& item : packs[p].items) {
            cpp << "    {ResourceType::" << typeName(item.type) << ", " << item.id << ", " << p
                << ", " << item.offset << "u, " << item.size << "u, " << item.width << ", "
                << item.height << "},\n";
        }
    }
    cpp << "};\n}  // namespace\n\n"
           "std::span<const StreamedPack> streamedPacks() {\n    return kPacks;\n}\n\n"
           "std::span<const StreamedResource> streamedResources() {\n    return kResources;\n}\n\n"
           "}  // namespace zindara\n";

    std::ostringstream js;
    js << "// Generated by tools/web/MakePacks.cpp: the game's languages and its resources' "
          "files,\n"
          "// in the order the game needs them (a stage's, then each language's own pictures).\n"
          "'use strict';\nself.zindaraPacks = {\n  languages: [";
    for (std::size_t i = 0; i < languages.size(); ++i) {
        js << (i ? ", " : "") << "'" << languages[i] << "'";
    }
    js << "],\n  packs: [\n";
    for (const Pack& pack : packs) {
        js << "    { file: '" << pack.file << "', size: " << pack.size << ", stage: " << pack.stage
           << ", language: '" << pack.language << "' },\n";
    }
    js << "  ],\n};\n";
    return writeIfChanged(index, cpp.str()) && writeIfChanged(site / "packs.js", js.str()) ? 0 : 1;
}
