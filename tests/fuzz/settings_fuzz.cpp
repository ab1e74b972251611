// SPDX-License-Identifier: GPL-3.0-or-later
// Feeds arbitrary bytes to the settings store as its file, through every reader, then writes
// and reads the result back.
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "settings/SettingsFile.h"

namespace {

std::string scratchFolder;

void removeScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(scratchFolder, ignored);
}

const std::string& scratchPath() {
    static const std::string path = [] {
        // Memory-backed when possible: every write syncs the file.
        char shm[] = "/dev/shm/zindara-fuzz-XXXXXX";
        char tmp[] = "/tmp/zindara-fuzz-XXXXXX";
        if (mkdtemp(shm) != nullptr) {
            scratchFolder = shm;
        } else if (mkdtemp(tmp) != nullptr) {
            scratchFolder = tmp;
        } else {
            std::abort();
        }
        std::atexit(removeScratchFolder);
        return scratchFolder + "/zindara.dat";
    }();
    return path;
}

// Every getter on the game's own names and on the names damaged files turn into, inside one
// bracket: outside one, each call would read the whole file again.
void probe(zindara::SettingsFile& store) {
    static const char* const kSections[] = {"",         "-",           "options",
                                            "UNLOCKED", "Save-Normal", "Names-Countdown"};
    static const char* const kKeys[] = {"-", "soundenabled", "P1", "LEVEL", "Pos1"};
    for (const char* section : kSections) {
        for (const char* key : kKeys) {
            store.GetFlag(section, key, 1);
            store.GetInt(section, key, -1);
            if (store.GetString(section, key, nullptr, 512).size() > 512) {
                std::abort();
            }
        }
    }
}

struct Shape {
    bool scrambledOnly = true;  // digits, brackets, '=' and line feeds
    std::size_t longestLine = 0;
    bool emptyHeader = false;  // "[]" is no header when read back
};

Shape shapeOf(const std::string& path) {
    std::string text = "\n";
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        std::abort();
    }
    char chunk[4096];
    for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, file)) > 0;) {
        text.append(chunk, n);
    }
    std::fclose(file);

    Shape shape;
    shape.scrambledOnly = text.find_first_not_of("0123456789[]=\n") == std::string::npos;
    shape.emptyHeader = text.find("\n[]\n") != std::string::npos;
    std::size_t start = 0;
    for (std::size_t end = text.find('\n', 1); end != std::string::npos;
         start = end, end = text.find('\n', end + 1)) {
        shape.longestLine = std::max(shape.longestLine, end - start - 1);
    }
    return shape;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string& path = scratchPath();
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        return 0;
    }
    std::fwrite(data, 1, size, file);
    std::fclose(file);

    // The first byte picks the key, so plain and scrambled reading both get exercised.
    const std::uint8_t key = size > 0 ? data[0] : 0;
    for (const std::uint8_t k : {key, std::uint8_t{0x4B}}) {
        zindara::SettingsFile store(path, false);
        store.SetKey(k);
        store.Load();
        probe(store);
        store.SetInt("Save-Normal", "LEVEL", 7);
        store.Save();
        const Shape shape = shapeOf(path);
        if (k != 0 && !shape.scrambledOnly) {
            std::abort();
        }
        // Lines longer than one read are split, and their pieces may land in other sections;
        // the entries of the section "" join the section before them.
        // One getter outside a bracket: the file read again, answered and released.
        if (shape.longestLine < 1499 && !shape.emptyHeader &&
            store.GetInt("Save-Normal", "LEVEL", 0) != 7) {
            std::abort();
        }
    }
    return 0;
}
