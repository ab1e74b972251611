// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace zindara {

// The game's one persistent store: a text file of sections and key=value lines, every name and
// value scrambled with a one-byte key. Groups of accesses are bracketed by Load ... Save so the
// file is read and written once per group.
//
// Only an ordinary file of the player's is read or replaced: a pipe, a device, a folder, a file
// of another user, or a link that is not the player's own to a file of the player's own reads as
// the defaults, is never written, and is reported once; a file the player made read-only is read
// and kept as it is. At most kReadLimit bytes are read.
//
// A Load ... Save group, and every access outside one that writes, holds an advisory lock on a
// companion file beside the settings file, so two processes on one file take turns. A read that
// cannot be trusted (the file changed while it was read) is tried again; if it still fails, that
// group does not write.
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

    // About 150 times the game's own file; the rest of a longer file is ignored.
    static constexpr std::size_t kReadLimit = 1 << 20;
    // A save writes a new file named after the settings file, this suffix and kTempNameLength
    // random letters or digits, beside it, and renames it over the old one.
    static constexpr const char* kTempSuffix = ".tmp-";
    static constexpr std::size_t kTempNameLength = 6;
    // The companion file whose lock a group holds; it is created once and never removed.
    static constexpr const char* kLockSuffix = ".lock";
    // How long a group waits for the lock before it goes on without it.
    static constexpr int kLockWaitMs = 2000;

  private:
    struct Entry {
        std::string key;
        std::string value;
    };
    // Heterogeneous lookups, so a probe with a literal name allocates nothing.
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const {
            return std::hash<std::string_view>{}(s);
        }
    };
    using Index = std::unordered_map<std::string, std::size_t, NameHash, std::equal_to<>>;
    // Lists are kept newest-last; "front of the list" is the back of the vector, so the file
    // order (newest first) is written by walking them backwards. The index maps a name to its
    // place in the vector.
    struct Section {
        std::string name;
        std::vector<Entry> entries;
        Index index;
    };

    // A group's read takes the lock first; a lone getter reads without it.
    void readFile(bool group);
    void parse(std::string_view text);
    void writeFile();
    void clear() {
        sections_.clear();
        sectionIndex_.clear();
    }
    void put(std::string_view section, std::string_view key, std::string_view value);
    const std::string* find(const char* section, const char* key) const;
    std::string encode(const std::string& text) const;
    bool decode(std::string_view text, std::string& out) const;
    std::string render() const;
    bool lock();
    void unlock();
    void removeLeftovers(const std::string& file) const;
    void refuse(const char* reason);
    void reportWriteFailure(const char* what, int error);
    void reportLock(const char* what);

    std::string path_;
    bool held_ = false;
    bool reported_ = false;      // one message per store: the first trouble is the one that matters
    bool lockReported_ = false;  // likewise for the lock, which does not stop saving
    bool untrustedReported_ = false;
    bool untrusted_ = false;   // this group's read failed twice: its save is left out
    bool lockPatient_ = true;  // cleared when a wait ran out, so later groups do not wait again
    int lockFd_ = -1;
    std::uint8_t scrambleKey_ = 0;
    std::vector<Section> sections_;
    Index sectionIndex_;
};

}  // namespace zindara
