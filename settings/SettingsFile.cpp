// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/SettingsFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cinttypes>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/Paths.h"

namespace zindara {

namespace {

// One read of the line reader: a longer line arrives in several pieces.
constexpr int kLineLimit = 1500;
// What a name that does not decode becomes.
constexpr char kUndecodable = '-';

// The classic text-to-integer conversion (leading blanks, a sign, digits), kept within 32 bits.
std::int32_t textToInt(const char* text) {
    const long value = std::strtol(text, nullptr, 10);
    if (value > INT32_MAX) {
        return INT32_MAX;
    }
    if (value < INT32_MIN) {
        return INT32_MIN;
    }
    return static_cast<std::int32_t>(value);
}

bool writeAll(int fd, const std::string& data) {
    std::size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

SettingsFile::SettingsFile(const std::string& fileName, bool besideProgram)
    : path_(besideProgram ? dataFilePath(fileName) : fileName) {}

SettingsFile::~SettingsFile() = default;

void SettingsFile::SetKey(std::uint8_t key) {
    scrambleKey_ = key;
}

void SettingsFile::Load() {
    held_ = true;
    readFile();
}

void SettingsFile::Save() {
    held_ = false;
    writeFile();
    clear();
}

std::string SettingsFile::GetString(const char* section, const char* key, const char* defaultValue,
                                    std::size_t capacity) {
    if (!held_) {
        readFile();
    }
    std::string result = defaultValue != nullptr ? defaultValue : "";
    if (const std::string* stored = find(section, key)) {
        result = *stored;
    }
    if (result.size() > capacity) {
        result.resize(capacity);
    }
    if (!held_) {
        clear();
    }
    return result;
}

void SettingsFile::SetString(const char* section, const char* key, const char* value) {
    if (!held_) {
        readFile();
    }
    put(section != nullptr ? section : "", key != nullptr ? key : "",
        value != nullptr ? value : "");
    if (!held_) {
        writeFile();
        clear();
    }
}

std::int32_t SettingsFile::GetInt(const char* section, const char* key, std::int32_t defaultValue) {
    const std::string text = GetString(section, key, std::to_string(defaultValue).c_str(), 30);
    return textToInt(text.c_str());
}

void SettingsFile::SetInt(const char* section, const char* key, std::int32_t value) {
    SetString(section, key, std::to_string(value).c_str());
}

int SettingsFile::GetFlag(const char* section, const char* key, int defaultValue) {
    const std::string text = GetString(section, key, "-1", 4);
    if (text == "1") {
        return 1;
    }
    if (text == "0") {
        return 0;
    }
    return defaultValue;
}

void SettingsFile::SetFlag(const char* section, const char* key, int value) {
    SetString(section, key, (value & 0xFF) != 0 ? "1" : "0");
}

void SettingsFile::put(const std::string& section, const std::string& key,
                       const std::string& value) {
    Section* target = nullptr;
    for (Section& s : sections_) {
        if (s.name == section) {
            target = &s;
            break;
        }
    }
    if (target == nullptr) {
        target = &sections_.emplace_back(Section{section, {}});
    }
    if (key.empty()) {
        return;
    }
    for (Entry& e : target->entries) {
        if (e.key == key) {
            e.value = value;
            return;
        }
    }
    target->entries.push_back(Entry{key, value});
}

const std::string* SettingsFile::find(const char* section, const char* key) const {
    if (section == nullptr || key == nullptr) {
        return nullptr;
    }
    for (const Section& s : sections_) {
        if (s.name == section) {
            for (const Entry& e : s.entries) {
                if (e.key == key) {
                    return &e.value;
                }
            }
            return nullptr;
        }
    }
    return nullptr;
}

namespace {

// Position i is XORed with the key shifted by (i + 1) mod 256 places; shifts of 8 and more
// leave nothing of a one-byte key.
std::uint8_t mask(std::uint8_t key, std::size_t i) {
    const unsigned shift = static_cast<unsigned>((i + 1) % 256);
    return shift >= 8 ? 0 : static_cast<std::uint8_t>((key << shift) & 0xFF);
}

}  // namespace

std::string SettingsFile::encode(const std::string& text) const {
    std::string out;
    out.reserve(text.size() * 3);
    char triplet[8];
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned byte = static_cast<unsigned char>(text[i]) ^ mask(scrambleKey_, i);
        std::snprintf(triplet, sizeof triplet, "%03u", byte);
        out += triplet;
    }
    return out;
}

bool SettingsFile::decode(const std::string& text, std::string& out) const {
    out.clear();
    if (text.size() % 3 != 0) {
        return false;
    }
    for (std::size_t j = 0; j * 3 < text.size(); ++j) {
        const char group[4] = {text[j * 3], text[j * 3 + 1], text[j * 3 + 2], '\0'};
        const auto byte = static_cast<std::uint8_t>(std::strtol(group, nullptr, 10) & 0xFF);
        const auto plain = static_cast<char>(byte ^ mask(scrambleKey_, j));
        if (plain != '\0') {
            out += plain;
        }
    }
    return true;
}

void SettingsFile::readFile() {
    if (!sections_.empty()) {
        return;
    }
    std::FILE* file = std::fopen(path_.c_str(), "r");
    if (file == nullptr) {
        return;
    }
    std::string current;  // lines before the first header belong to the section ""
    char line[kLineLimit];
    while (std::fgets(line, sizeof line, file) != nullptr) {
        // A NUL byte ends the line as far as the reader is concerned.
        const std::size_t len = std::strlen(line);
        if (len == 0) {
            continue;
        }
        if (len >= 4 && line[0] == '[' && line[len - 2] == ']') {
            const char* close = std::strchr(line + 1, ']');
            const std::string name(line + 1, static_cast<std::size_t>(close - (line + 1)));
            if (scrambleKey_ == 0) {
                current = name;
            } else if (!decode(name, current)) {
                current.assign(1, kUndecodable);
            }
            continue;
        }
        std::string key;
        std::string value;
        if (const char* eq = std::strchr(line, '=')) {
            if (eq != line) {
                key.assign(line, static_cast<std::size_t>(eq - line));
                const char* end = std::strchr(eq + 1, '\n');
                value.assign(eq + 1, static_cast<std::size_t>((end != nullptr ? end : line + len) -
                                                              (eq + 1)));
            }
        }
        if (scrambleKey_ != 0) {
            std::string plainKey;
            std::string plainValue;
            if (decode(key, plainKey) && decode(value, plainValue)) {
                key = std::move(plainKey);
                value = std::move(plainValue);
            } else {
                key.assign(1, kUndecodable);
                value.assign(1, kUndecodable);
            }
        }
        put(current, key, value);
    }
    std::fclose(file);
}

std::string SettingsFile::render() const {
    std::string out;
    for (auto s = sections_.rbegin(); s != sections_.rend(); ++s) {
        out += '[';
        out += scrambleKey_ != 0 ? encode(s->name) : s->name;
        out += "]\n";
        for (auto e = s->entries.rbegin(); e != s->entries.rend(); ++e) {
            if (scrambleKey_ != 0) {
                out += encode(e->key) + '=' + encode(e->value) + '\n';
            } else {
                out += e->key + '=' + e->value + '\n';
            }
        }
        out += '\n';
    }
    return out;
}

// Never truncate the only copy: the new contents go to a temporary file in the same folder,
// which replaces the old file only once it is safely on disk.
void SettingsFile::writeFile() {
    if (!makeParentFolders(path_)) {
        reportWriteFailure("its folder cannot be created", 0);
        return;
    }
    // The new file takes the old one's place behind a link, and keeps its permissions.
    std::string target = path_;
    struct stat old {};
    if (::lstat(path_.c_str(), &old) == 0 && S_ISLNK(old.st_mode)) {
        if (char* resolved = ::realpath(path_.c_str(), nullptr)) {
            target = resolved;
            std::free(resolved);
        }
    }
    const bool replacing = ::stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode);

    const std::string temp = target + "." + std::to_string(::getpid()) + ".tmp";
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno == EEXIST) {
        // Left behind by an earlier run that died mid-write.
        ::unlink(temp.c_str());
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    }
    if (fd < 0) {
        reportWriteFailure("no file can be created there", errno);
        return;
    }
    if (replacing) {
        ::fchmod(fd, old.st_mode & 07777);
    }
    const bool written = writeAll(fd, render()) && ::fsync(fd) == 0;
    const int writeError = errno;
    const bool closed = ::close(fd) == 0;
    if (!written || !closed) {
        ::unlink(temp.c_str());
        reportWriteFailure("writing failed", written ? errno : writeError);
        return;
    }
    if (std::rename(temp.c_str(), target.c_str()) != 0) {
        const int renameError = errno;
        ::unlink(temp.c_str());
        reportWriteFailure("the old file cannot be replaced", renameError);
        return;
    }
    // Make the rename itself durable.
    const std::string::size_type slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : target.substr(0, slash + 1);
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

void SettingsFile::reportWriteFailure(const char* what, int error) {
    if (writeFailureReported_) {
        return;
    }
    writeFailureReported_ = true;
    if (error != 0) {
        std::fprintf(stderr, "zindara: settings cannot be saved to %s: %s (%s)\n", path_.c_str(),
                     what, std::strerror(error));
    } else {
        std::fprintf(stderr, "zindara: settings cannot be saved to %s: %s\n", path_.c_str(), what);
    }
}

}  // namespace zindara
