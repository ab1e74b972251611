// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zindara {

// The game's one persistent store: a text file of sections and key=value lines, every name and
// value scrambled with a one-byte key. Groups of accesses are bracketed by Load ... Save so the
// file is read and written once per group.
class SettingsFile {
  public:
    // With besideProgram set the file lives in the game's data folder (beside the program, or
    // the user's data folder for an installed game); otherwise fileName is the path itself.
    SettingsFile(const std::string& fileName, bool besideProgram);
    virtual ~SettingsFile();
    SettingsFile(const SettingsFile&) = delete;
    SettingsFile& operator=(const SettingsFile&) = delete;

    void SetKey(std::uint8_t key);
    void Load();
    void Save();

    std::string GetString(const char* section, const char* key, const char* defaultValue,
                          std::size_t capacity = 512);
    void SetString(const char* section, const char* key, const char* value);
    std::int32_t GetInt(const char* section, const char* key, std::int32_t defaultValue);
    void SetInt(const char* section, const char* key, std::int32_t value);
    int GetFlag(const char* section, const char* key, int defaultValue);
    void SetFlag(const char* section, const char* key, int value);

    const std::string& path() const { return path_; }
    bool held() const { return held_; }

  private:
    struct Entry {
        std::string key;
        std::string value;
    };
    // Lists are kept newest-last; "front of the list" is the back of the vector, so the file
    // order (newest first) is written by walking them backwards.
    struct Section {
        std::string name;
        std::vector<Entry> entries;
    };

    void readFile();
    void writeFile();
    void clear() { sections_.clear(); }
    void put(const std::string& section, const std::string& key, const std::string& value);
    const std::string* find(const char* section, const char* key) const;
    std::string encode(const std::string& text) const;
    bool decode(const std::string& text, std::string& out) const;
    std::string render() const;
    void reportWriteFailure(const char* what, int error);

    std::string path_;
    bool held_ = false;
    bool writeFailureReported_ = false;
    std::uint8_t scrambleKey_ = 0;
    std::vector<Section> sections_;
};

}  // namespace zindara
