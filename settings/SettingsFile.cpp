// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/SettingsFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cinttypes>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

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

// What is found at the settings path, and whether the store may use it.
struct Target {
    enum Kind { Missing, Usable, Refused } kind = Missing;
    std::string file;         // Usable: the ordinary file to read and replace
    struct stat status {};    // Usable: that file's status
    bool readOnly = false;    // Usable: the player took away its write permission; never replaced
    const char* reason = "";  // Refused: what it is, for the message
};

const char* kindOf(mode_t mode) {
    if (S_ISDIR(mode)) {
        return "a folder";
    }
    if (S_ISFIFO(mode)) {
        return "a named pipe";
    }
    if (S_ISCHR(mode)) {
        return "a character device";
    }
    if (S_ISBLK(mode)) {
        return "a block device";
    }
    if (S_ISSOCK(mode)) {
        return "a socket";
    }
    return "something else";
}

const char* linkToKindOf(mode_t mode) {
    if (S_ISDIR(mode)) {
        return "a link to a folder";
    }
    if (S_ISFIFO(mode)) {
        return "a link to a named pipe";
    }
    if (S_ISCHR(mode)) {
        return "a link to a character device";
    }
    if (S_ISBLK(mode)) {
        return "a link to a block device";
    }
    if (S_ISSOCK(mode)) {
        return "a link to a socket";
    }
    return "a link to something else";
}

// An ordinary file is used as it is. A link is followed only as the kernel's protected links
// would in a shared folder: when the link is the player's and leads to an ordinary file of the
// player's; anything else could make a save replace someone's file or a read hang on a device.
Target inspect(const std::string& path) {
    Target t;
    struct stat own {};
    if (::lstat(path.c_str(), &own) != 0) {
        return t;  // missing, or not reachable: the defaults, and a save says what goes wrong
    }
    const uid_t me = ::geteuid();
    if (S_ISREG(own.st_mode) && own.st_uid == me) {
        t.kind = Target::Usable;
        t.file = path;
        t.status = own;
        t.readOnly = (own.st_mode & S_IWUSR) == 0;
        return t;
    }
    t.kind = Target::Refused;
    if (S_ISREG(own.st_mode)) {
        // Reading it would hand another player's game to this one; replacing it would take it.
        t.reason = "a file of another user";
        return t;
    }
    if (!S_ISLNK(own.st_mode)) {
        t.reason = kindOf(own.st_mode);
        return t;
    }
    struct stat to {};
    if (own.st_uid != me) {
        t.reason = "a link of another user";
    } else if (::stat(path.c_str(), &to) != 0) {
        t.reason = "a link that leads nowhere";
    } else if (!S_ISREG(to.st_mode)) {
        t.reason = linkToKindOf(to.st_mode);
    } else if (to.st_uid != me) {
        t.reason = "a link to another user's file";
    } else if (char* resolved = ::realpath(path.c_str(), nullptr)) {
        t.kind = Target::Usable;
        t.file = resolved;
        t.status = to;
        t.readOnly = (to.st_mode & S_IWUSR) == 0;
        std::free(resolved);
    } else {
        t.reason = "a link that leads nowhere";
    }
    return t;
}

// Reads at most kReadLimit bytes of the file inspect() found, and only if it is still that
// ordinary file of the player's; a longer file is cut after its last whole line below the limit.
// On failure error says why: 0 when the file was not the one looked at any more.
bool readBounded(const Target& target, std::string& text, int& error) {
    error = 0;
    const int fd = ::open(target.file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        // Gone, or a link now: replaced since it was looked at.
        error = errno == ENOENT || errno == ELOOP ? 0 : errno;
        return false;
    }
    struct stat now {};
    if (::fstat(fd, &now) != 0 || !S_ISREG(now.st_mode) || now.st_dev != target.status.st_dev ||
        now.st_ino != target.status.st_ino || now.st_uid != ::geteuid()) {
        ::close(fd);
        return false;
    }
    constexpr std::size_t kWant = SettingsFile::kReadLimit + 1;  // one more shows a longer file
    const auto size = static_cast<std::size_t>(std::max<off_t>(now.st_size, 0));
    text.resize(std::min(size + 1, kWant));
    std::size_t got = 0;
    for (;;) {
        if (got == text.size()) {
            if (text.size() == kWant) {
                break;
            }
            text.resize(std::min(text.size() * 2, kWant));  // the file grew meanwhile
        }
        const ssize_t n = ::read(fd, text.data() + got, text.size() - got);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            // Half a file read as the whole would lose the rest at the next save.
            error = errno;
            ::close(fd);
            return false;
        }
        if (n == 0) {
            break;
        }
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    text.resize(got);
    if (got > SettingsFile::kReadLimit) {
        text.resize(SettingsFile::kReadLimit);
        const std::size_t lastFeed = text.rfind('\n');
        text.resize(lastFeed == std::string::npos ? 0 : lastFeed + 1);
    }
    return true;
}

}  // namespace

SettingsFile::SettingsFile(const std::string& fileName, bool besideProgram)
    : path_(besideProgram ? dataFilePath(fileName) : fileName) {}

SettingsFile::~SettingsFile() {
    unlock();
}

void SettingsFile::SetKey(std::uint8_t key) {
    scrambleKey_ = key;
}

void SettingsFile::Load() {
    held_ = true;
    readFile(true);
}

void SettingsFile::Save() {
    held_ = false;
    if (!untrusted_) {
        writeFile();
    }
    untrusted_ = false;
    clear();
    unlock();
}

std::string SettingsFile::GetString(const char* section, const char* key, const char* defaultValue,
                                    std::size_t capacity) {
    if (!held_) {
        readFile(false);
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
        readFile(true);
    }
    put(section != nullptr ? section : "", key != nullptr ? key : "",
        value != nullptr ? value : "");
    if (!held_) {
        if (!untrusted_) {
            writeFile();
        }
        untrusted_ = false;
        clear();
        unlock();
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

void SettingsFile::put(std::string_view section, std::string_view key, std::string_view value) {
    Section* target = nullptr;
    if (const auto found = sectionIndex_.find(section); found != sectionIndex_.end()) {
        target = &sections_[found->second];
    } else {
        sectionIndex_.emplace(std::string(section), sections_.size());
        target = &sections_.emplace_back(Section{std::string(section), {}, {}});
    }
    if (key.empty()) {
        return;
    }
    if (const auto found = target->index.find(key); found != target->index.end()) {
        target->entries[found->second].value.assign(value);
        return;
    }
    target->index.emplace(std::string(key), target->entries.size());
    target->entries.push_back(Entry{std::string(key), std::string(value)});
}

const std::string* SettingsFile::find(const char* section, const char* key) const {
    if (section == nullptr || key == nullptr) {
        return nullptr;
    }
    const auto s = sectionIndex_.find(std::string_view(section));
    if (s == sectionIndex_.end()) {
        return nullptr;
    }
    const Section& found = sections_[s->second];
    const auto e = found.index.find(std::string_view(key));
    return e == found.index.end() ? nullptr : &found.entries[e->second].value;
}

namespace {

// Position i is XORed with the key shifted by (i + 1) mod 256 places; shifts of 8 and more
// leave nothing of a one-byte key.
std::uint8_t mask(std::uint8_t key, std::size_t i) {
    const unsigned shift = static_cast<unsigned>((i + 1) % 256);
    return shift >= 8 ? 0 : static_cast<std::uint8_t>((key << shift) & 0xFF);
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

}  // namespace

std::string SettingsFile::encode(const std::string& text) const {
    // Three zero-padded decimal digits per byte ("%03u").
    std::string out(text.size() * 3, '0');
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned byte = static_cast<unsigned char>(text[i]) ^ mask(scrambleKey_, i);
        out[i * 3] = static_cast<char>('0' + byte / 100);
        out[i * 3 + 1] = static_cast<char>('0' + byte / 10 % 10);
        out[i * 3 + 2] = static_cast<char>('0' + byte % 10);
    }
    return out;
}

bool SettingsFile::decode(std::string_view text, std::string& out) const {
    out.clear();
    if (text.size() % 3 != 0) {
        return false;
    }
    out.reserve(text.size() / 3);
    for (std::size_t j = 0; j * 3 < text.size(); ++j) {
        const char* g = text.data() + j * 3;
        long code = 0;
        if (isDigit(g[0]) && isDigit(g[1]) && isDigit(g[2])) {
            code = (g[0] - '0') * 100 + (g[1] - '0') * 10 + (g[2] - '0');
        } else {
            // Blanks, signs and letters convert as the classic text-to-integer conversion has it.
            const char group[4] = {g[0], g[1], g[2], '\0'};
            code = std::strtol(group, nullptr, 10);
        }
        const auto byte = static_cast<std::uint8_t>(code & 0xFF);
        const auto plain = static_cast<char>(byte ^ mask(scrambleKey_, j));
        if (plain != '\0') {
            out += plain;
        }
    }
    return true;
}

void SettingsFile::readFile(bool group) {
    if (!sections_.empty()) {
        return;
    }
    untrusted_ = false;
    Target target = inspect(path_);
    if (target.kind == Target::Refused) {
        refuse(target.reason);
        return;
    }
    // Nothing is written over a read-only file, so it needs no lock; a missing one does, since
    // the group's save creates it.
    if (group && !target.readOnly && lock()) {
        target = inspect(path_);  // whoever held the lock may have replaced the file meanwhile
    }
    std::string text;
    int error = 0;
    bool read = false;
    // Once more if the file changed between the look and the read: another program, or a
    // writer that went on without the lock, replaced it.
    for (int attempt = 0; attempt < 2 && !read; ++attempt) {
        if (attempt > 0) {
            target = inspect(path_);
        }
        if (target.kind == Target::Refused) {
            refuse(target.reason);
            return;
        }
        if (target.kind == Target::Missing) {
            return;
        }
        read = readBounded(target, text, error);
    }
    if (!read) {
        // The defaults saved over the file would lose everything in it.
        untrusted_ = group;
        if (group && !untrustedReported_) {
            untrustedReported_ = true;
            if (error != 0) {
                std::fprintf(stderr,
                             "zindara: settings cannot be saved to %s this time: it cannot be "
                             "read (%s); it is left as it is\n",
                             path_.c_str(), std::strerror(error));
            } else {
                std::fprintf(stderr,
                             "zindara: settings cannot be saved to %s this time: it changed while "
                             "it was read; it is left as it is\n",
                             path_.c_str());
            }
        }
        return;
    }
    parse(text);
    // The file lists its sections and entries front first; the vectors keep the front at their
    // back, so what was read is written back in the same order.
    std::reverse(sections_.begin(), sections_.end());
    for (auto& [name, place] : sectionIndex_) {
        place = sections_.size() - 1 - place;
    }
    for (Section& section : sections_) {
        std::reverse(section.entries.begin(), section.entries.end());
        for (auto& [key, place] : section.index) {
            place = section.entries.size() - 1 - place;
        }
    }
}

void SettingsFile::parse(std::string_view text) {
    std::string current;  // lines before the first header belong to the section ""
    std::string plainKey;
    std::string plainValue;
    std::size_t at = 0;
    while (at < text.size()) {
        // One read of the line reader: up to and with the line feed, at most kLineLimit - 1
        // characters, so a longer line arrives in several pieces.
        const std::size_t room = std::min<std::size_t>(kLineLimit - 1, text.size() - at);
        const void* feed = std::memchr(text.data() + at, '\n', room);
        const std::size_t length =
            feed != nullptr
                ? static_cast<std::size_t>(static_cast<const char*>(feed) - (text.data() + at)) + 1
                : room;
        std::string_view line = text.substr(at, length);
        at += length;
        // A NUL byte ends the line as far as the reader is concerned.
        if (const void* nul = std::memchr(line.data(), '\0', line.size())) {
            line = line.substr(
                0, static_cast<std::size_t>(static_cast<const char*>(nul) - line.data()));
        }
        const std::size_t len = line.size();
        if (len == 0) {
            continue;
        }
        if (len >= 4 && line[0] == '[' && line[len - 2] == ']') {
            const std::string_view name = line.substr(1, line.find(']', 1) - 1);
            if (scrambleKey_ == 0) {
                current.assign(name);
            } else if (!decode(name, current)) {
                current.assign(1, kUndecodable);
            }
            continue;
        }
        std::string_view key;
        std::string_view value;
        if (const std::size_t eq = line.find('='); eq != std::string_view::npos && eq != 0) {
            key = line.substr(0, eq);
            value = line.substr(eq + 1);
            value = value.substr(0, value.find('\n'));
        }
        if (scrambleKey_ != 0) {
            if (decode(key, plainKey) && decode(value, plainValue)) {
                key = plainKey;
                value = plainValue;
            } else {
                key = std::string_view(&kUndecodable, 1);
                value = key;
            }
        }
        put(current, key, value);
    }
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

namespace {

bool isTempLetter(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Random letters and digits for a temporary name; the clock and the process id where the
// system has no entropy to give (the exclusive create still keeps names apart).
std::string tempLetters() {
    static constexpr char kLetters[] =
        "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    unsigned char bytes[SettingsFile::kTempNameLength] = {};
    if (::getentropy(bytes, sizeof bytes) != 0) {
        timespec now{};
        ::clock_gettime(CLOCK_MONOTONIC, &now);
        std::uint64_t mix = static_cast<std::uint64_t>(now.tv_nsec) * 0x9E3779B97F4A7C15ull ^
                            static_cast<std::uint64_t>(::getpid());
        for (unsigned char& b : bytes) {
            b = static_cast<unsigned char>(mix);
            mix = mix * 6364136223846793005ull + 1442695040888963407ull;
        }
    }
    std::string out;
    for (const unsigned char b : bytes) {
        out += kLetters[b % (sizeof kLetters - 1)];
    }
    return out;
}

// A new file of the player's only, never one that was there (O_EXCL), never through a link.
int createTemp(const std::string& file, std::string& temp) {
    constexpr int kTries = 100;
    for (int i = 0; i < kTries; ++i) {
        temp = file + SettingsFile::kTempSuffix + tempLetters();
        const int fd =
            ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0 || errno != EEXIST) {
            return fd;
        }
    }
    errno = EEXIST;
    return -1;
}

std::string folderOf(const std::string& file) {
    const std::string::size_type slash = file.rfind('/');
    return slash == std::string::npos ? "." : file.substr(0, slash + 1);
}

}  // namespace

// Never truncate the only copy: the new contents go to a temporary file in the same folder,
// which replaces the old file only once it is safely on disk.
void SettingsFile::writeFile() {
    const Target target = inspect(path_);
    if (target.kind == Target::Refused) {
        refuse(target.reason);
        return;
    }
    if (target.readOnly) {
        if (!reported_) {
            reported_ = true;
            std::fprintf(stderr,
                         "zindara: settings cannot be saved to %s: it is read-only; it is kept as "
                         "it is and the game plays on without saving\n",
                         path_.c_str());
        }
        return;
    }
    if (target.kind == Target::Missing && !makeParentFolders(path_)) {
        reportWriteFailure("its folder cannot be created", 0);
        return;
    }
    // The group's read found no folder to put the lock in; the write still takes it.
    const bool locked = lock();
    // Behind a link of the player's the new file takes the old one's place, so the link stays.
    const std::string& file = target.kind == Target::Usable ? target.file : path_;

    // Only while no other save can be under way is a leftover surely one of a crashed save.
    if (locked) {
        removeLeftovers(file);
    }
    std::string temp;
    const int fd = createTemp(file, temp);
    if (fd < 0) {
        reportWriteFailure("no file can be created there", errno);
        return;
    }
    if (target.kind == Target::Usable) {
        ::fchmod(fd, target.status.st_mode & 07777);  // a player who chose 0644 keeps it
    }
    const bool written = writeAll(fd, render()) && ::fsync(fd) == 0;
    const int writeError = errno;
    const bool closed = ::close(fd) == 0;
    if (!written || !closed) {
        ::unlink(temp.c_str());
        reportWriteFailure("writing failed", written ? errno : writeError);
        return;
    }
    if (std::rename(temp.c_str(), file.c_str()) != 0) {
        const int renameError = errno;
        ::unlink(temp.c_str());
        reportWriteFailure("the old file cannot be replaced", renameError);
        return;
    }
    // Make the rename itself durable.
    const int dir = ::open(folderOf(file).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

// Removes what crashed saves left: the player's own files and links named as a save names its
// temporary file (and the one fixed name of earlier versions). Another user's are left alone.
void SettingsFile::removeLeftovers(const std::string& file) const {
    const std::string folder = folderOf(file);
    const std::string base = file.substr(file.rfind('/') + 1) + kTempSuffix;
    const std::string fixed = base.substr(0, base.size() - 1);  // "zindara.dat.tmp"
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) {
        return;
    }
    const uid_t me = ::geteuid();
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        const bool ours =
            name == fixed ||
            (name.size() == base.size() + kTempNameLength && name.substr(0, base.size()) == base &&
             std::all_of(name.begin() + static_cast<std::ptrdiff_t>(base.size()), name.end(),
                         isTempLetter));
        struct stat st {};
        if (ours && ::fstatat(::dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 &&
            st.st_uid == me && (S_ISREG(st.st_mode) || S_ISLNK(st.st_mode))) {
            ::unlinkat(::dirfd(dir), entry->d_name, 0);
        }
    }
    ::closedir(dir);
}

// The lock lives on a companion file that no save replaces. It is opened only as an ordinary
// file of the player's, never through a link, so no one else can hold it or swap it; a wait is
// bounded, so a stopped or hung holder cannot stop the game.
bool SettingsFile::lock() {
    if (lockFd_ >= 0) {
        return true;
    }
    const std::string name = path_ + kLockSuffix;
    const uid_t me = ::geteuid();
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::milliseconds(lockPatient_ ? kLockWaitMs : 0);
    long pauseNs = 100'000;
    for (;;) {
        struct stat seen {};
        int fd = -1;
        if (::lstat(name.c_str(), &seen) == 0) {
            if (!S_ISREG(seen.st_mode) || seen.st_uid != me) {
                reportLock(S_ISLNK(seen.st_mode)   ? "it is a link"
                           : S_ISREG(seen.st_mode) ? "it is a file of another user"
                                                   : "it is not an ordinary file");
                return false;
            }
            fd = ::open(name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        } else if (errno == ENOENT) {
            fd = ::open(name.c_str(), O_RDONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
            if (fd < 0 && errno == EEXIST && std::chrono::steady_clock::now() < deadline) {
                continue;  // made by another game just now: look at it again
            }
        }
        if (fd < 0) {
            // No folder yet, a read-only folder, no descriptors left: a save there fails anyway
            // and says why, or goes on unguarded.
            return false;
        }
        struct stat held {};
        if (::fstat(fd, &held) != 0 || !S_ISREG(held.st_mode) || held.st_uid != me) {
            ::close(fd);
            reportLock("it is not an ordinary file of yours");
            return false;
        }
        bool got = false;
        int error = 0;
        for (;;) {
            if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
                got = true;
                break;
            }
            error = errno;
            if (error == EINTR) {
                continue;
            }
            if (error != EWOULDBLOCK || std::chrono::steady_clock::now() >= deadline) {
                break;
            }
            // Short pauses, growing to 5 ms: the holder of a game's group is done in a few.
            const timespec pause{0, pauseNs};
            ::nanosleep(&pause, nullptr);
            pauseNs = std::min(pauseNs * 2, 5'000'000L);
        }
        if (!got) {
            ::close(fd);
            if (error == EWOULDBLOCK) {
                lockPatient_ = false;
                reportLock("another program has held it for too long");
            }
            return false;
        }
        // Removed or replaced while this one waited: the lock must be on what the name is now.
        struct stat now {};
        if (::lstat(name.c_str(), &now) == 0 && now.st_dev == held.st_dev &&
            now.st_ino == held.st_ino) {
            lockFd_ = fd;
            lockPatient_ = true;
            return true;
        }
        ::close(fd);
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
    }
}

void SettingsFile::unlock() {
    if (lockFd_ >= 0) {
        ::close(lockFd_);  // closing the last descriptor releases the lock
        lockFd_ = -1;
    }
}

void SettingsFile::reportLock(const char* what) {
    if (lockReported_) {
        return;
    }
    lockReported_ = true;
    std::fprintf(stderr,
                 "zindara: the settings lock %s%s cannot be used: %s; settings are saved "
                 "without waiting for other games\n",
                 path_.c_str(), kLockSuffix, what);
}

void SettingsFile::refuse(const char* reason) {
    if (reported_) {
        return;
    }
    reported_ = true;
    std::fprintf(stderr,
                 "zindara: settings cannot be saved to %s: it is %s, not an ordinary file of "
                 "yours; it is left alone and the game plays on without saving\n",
                 path_.c_str(), reason);
}

void SettingsFile::reportWriteFailure(const char* what, int error) {
    if (reported_) {
        return;
    }
    reported_ = true;
    if (error != 0) {
        std::fprintf(stderr, "zindara: settings cannot be saved to %s: %s (%s)\n", path_.c_str(),
                     what, std::strerror(error));
    } else {
        std::fprintf(stderr, "zindara: settings cannot be saved to %s: %s\n", path_.c_str(), what);
    }
}

}  // namespace zindara
