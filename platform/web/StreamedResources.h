// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "platform/ResourceTable.h"

namespace zindara {

// The browser edition's resources come after the program, in files the page streams into
// memory the program keeps for them (tools/web/MakePacks.cpp writes the files and this table).
struct StreamedPack {
    int stage;             // the stage it belongs to; a language's: the first that needs it
    const char* language;  // empty: a stage's file; else that language's pictures
    std::uint32_t size;
};

struct StreamedResource {
    ResourceType type;
    int id;
    int pack;
    std::uint32_t offset;
    std::uint32_t size;
    int width;  // a picture's, known before its bytes
    int height;
};

std::span<const StreamedPack> streamedPacks();
std::span<const StreamedResource> streamedResources();

// Keeps memory for every stage's file and for the pictures of `language` (of every language when
// `everyLanguage`), whose resources the tables list from then on. Called once, before the game.
void reserveResourcePacks(const std::string& language, bool everyLanguage);
// Where the page writes a file's bytes; null for a file the program does not take.
std::uint8_t* packMemory(int pack);
// The page has written every byte of the file.
void packArrived(int pack);

}  // namespace zindara
