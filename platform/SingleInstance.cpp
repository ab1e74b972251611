// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/SingleInstance.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace zindara {

namespace {

constexpr unsigned kGameNumber = 417657;  // 0x65F79
constexpr int kBacklog = 16;
constexpr int kRetryMs = 10;
// What the game says to a second start of its own user.
constexpr char kAnswer[] = "ZINDARA RAISED\n";
constexpr std::size_t kAnswerLength = sizeof kAnswer - 1;

// What a player may read on stderr about the lock.
constexpr const char* kNoFolder =
    "zindara: no private folder for the single-instance lock (%s), so this game starts without "
    "it.\n";
constexpr const char* kNoLockFile =
    "zindara: the single-instance lock %s cannot be used (%s), so this game starts without it.\n";
constexpr const char* kNoSocket =
    "zindara: a second start will not bring this window to the front (%s: %s).\n";
constexpr const char* kNoAnswer =
    "zindara: Zindara is already running for you, but did not answer (%s); this start ends.\n";
constexpr const char* kPassedOver = "zindara: the lock does not go in %s: %s.\n";

// The monotonic clock keeps a change of the system time from stretching or cutting short the wait
// for an answer.
std::int64_t nowMs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<std::int64_t>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

void sleepMs(int ms) {
    timespec t{0, static_cast<long>(ms) * 1000000L};
    while (nanosleep(&t, &t) != 0 && errno == EINTR) {
    }
}

bool makeAddress(const std::string& path, sockaddr_un& addr, socklen_t& length) {
    std::memset(&addr, 0, sizeof addr);
    addr.sun_family = AF_UNIX;
    if (path.empty() || path.size() + 1 > sizeof addr.sun_path) {
        return false;
    }
    std::memcpy(addr.sun_path, path.data(), path.size());
    length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + path.size() + 1);
    return true;
}

// The user on the other end of a connected socket; false when the kernel does not say.
bool peerUser(int fd, uid_t& uid) {
    ucred cred{};
    socklen_t size = sizeof cred;
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &size) != 0) {
        return false;
    }
    uid = cred.uid;
    return true;
}

// A parent folder in which nobody else can rename or remove what is ours: owned by us or root,
// and writable by nobody else unless sticky. `strict`: the player's own, 0700 ($XDG_RUNTIME_DIR).
// Missing is not unsafe, only absent: kMissing, which goes without a note.
constexpr const char* kMissing = "it does not exist";
const char* unsafeParent(const std::string& parent, bool strict) {
    struct stat s {};
    if ((strict ? lstat(parent.c_str(), &s) : stat(parent.c_str(), &s)) != 0) {
        return kMissing;
    }
    if (!S_ISDIR(s.st_mode)) {
        return S_ISLNK(s.st_mode) ? "it is a link" : "it is not a folder";
    }
    if (strict) {
        if (s.st_uid != geteuid()) {
            return "it belongs to another user";
        }
        return (s.st_mode & 077) != 0 ? "others may use it (its mode is not 0700)" : nullptr;
    }
    if (s.st_uid != geteuid() && s.st_uid != 0) {
        return "it belongs to another user";
    }
    if ((s.st_mode & 022) != 0 && (s.st_mode & S_ISVTX) == 0) {
        return "others may write in it";
    }
    return nullptr;
}

// The folder itself: made 0700 when missing, then checked as it is (a link is never followed).
const char* unsafeFolder(const std::string& path) {
    if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
        return std::strerror(errno);
    }
    struct stat s {};
    if (lstat(path.c_str(), &s) != 0) {
        return std::strerror(errno);
    }
    if (S_ISLNK(s.st_mode)) {
        return "it is a link";
    }
    if (!S_ISDIR(s.st_mode)) {
        return "it is not a folder";
    }
    if (s.st_uid != geteuid()) {
        return "it belongs to another user";
    }
    return (s.st_mode & 077) != 0 ? "others may use it (its mode is not 0700)" : nullptr;
}

void note(std::string* notes, const std::string& where, const char* why) {
    if (notes == nullptr) {
        return;
    }
    char line[512];
    std::snprintf(line, sizeof line, kPassedOver, where.c_str(), why);
    *notes += line;
}

enum class Ask { Answered, Silent, Holder };

// Asks the game that holds the lock to come to the front, within kAnswerWaitMs. Holder: the lock
// came free meanwhile and is now ours (`lock` holds it). `why` tells what went wrong otherwise.
Ask askToRaise(int lock, const std::string& path, std::string& why) {
    sockaddr_un addr;
    socklen_t length = 0;
    if (!makeAddress(path, addr, length)) {
        why = "its socket's name is too long";
        return Ask::Silent;
    }
    const std::int64_t deadline = nowMs() + SingleInstance::kAnswerWaitMs;
    why = "no socket";
    for (;;) {
        const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (fd < 0) {
            why = std::strerror(errno);
            return Ask::Silent;
        }
        if (connect(fd, reinterpret_cast<const sockaddr*>(&addr), length) == 0) {
            uid_t holder = 0;
            if (!peerUser(fd, holder) || holder != geteuid()) {
                close(fd);
                why = "its socket is not yours";
                return Ask::Silent;
            }
            const char request = 'R';
            (void)!send(fd, &request, 1, MSG_NOSIGNAL);
            char got[kAnswerLength];
            std::size_t have = 0;
            while (have < kAnswerLength) {
                const std::int64_t left = deadline - nowMs();
                pollfd p{fd, POLLIN, 0};
                const int ready = left > 0 ? poll(&p, 1, static_cast<int>(left)) : 0;
                if (ready < 0 && errno == EINTR) {
                    continue;
                }
                const ssize_t n = ready > 0 ? recv(fd, got + have, kAnswerLength - have, 0) : 0;
                if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
                    continue;
                }
                if (n <= 0) {
                    break;
                }
                have += static_cast<std::size_t>(n);
            }
            close(fd);
            if (have == kAnswerLength && std::memcmp(got, kAnswer, kAnswerLength) == 0) {
                return Ask::Answered;
            }
            why = "no answer in time";
            return Ask::Silent;
        }
        const int error = errno;
        close(fd);
        // Not bound yet (the holder is starting), or the queue is full: look again shortly,
        // and see whether the holder has gone meanwhile.
        why = error == EAGAIN ? "too many waiting" : std::strerror(error);
        if (flock(lock, LOCK_EX | LOCK_NB) == 0) {
            return Ask::Holder;
        }
        if (nowMs() + kRetryMs > deadline) {
            return Ask::Silent;
        }
        sleepMs(kRetryMs);
    }
}

// Binds and listens on `path`, replacing what a game before left there; -1 when it cannot.
int listenAt(const std::string& path, std::string& why) {
    sockaddr_un addr;
    socklen_t length = 0;
    if (!makeAddress(path, addr, length)) {
        why = "the name is too long for a socket";
        return -1;
    }
    // Only the holder of the flock gets here: whatever is at the path is a dead game's.
    unlink(path.c_str());
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0 || bind(fd, reinterpret_cast<const sockaddr*>(&addr), length) != 0 ||
        listen(fd, kBacklog) != 0) {
        why = std::strerror(errno);
        if (fd >= 0) {
            close(fd);
        }
        return -1;
    }
    return fd;
}

}  // namespace

std::string SingleInstance::lockName(unsigned number) {
    char name[32];
    std::snprintf(name, sizeof name, "PHAL_FRAMEWORK_%08X", number);
    return name;
}

std::string SingleInstance::gameLockName() {
    return lockName(kGameNumber);
}

SingleInstance::Places SingleInstance::Places::fromEnvironment() {
    Places p;
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime != nullptr) {
        p.runtime = runtime;
    }
    p.session = "/run/user/" + std::to_string(geteuid());
    p.shared = "/tmp";
    if (const char* cache = std::getenv("XDG_CACHE_HOME"); cache != nullptr && cache[0] == '/') {
        p.cache = cache;
    } else if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') {
        p.cache = std::string(home) + "/.cache";
    }
    return p;
}

std::string SingleInstance::privateFolder(const Places& places, std::string* notes) {
    char host[256] = "";
    if (gethostname(host, sizeof host - 1) != 0) {
        host[0] = '\0';
    }
    for (char* c = host; *c != '\0'; ++c) {
        if (*c == '/') {
            *c = '_';
        }
    }
    struct Candidate {
        const std::string& parent;
        std::string leaf;
        bool strict;
    };
    const Candidate candidates[] = {
        {places.runtime, "zindara", true},
        {places.session, "zindara", true},
        {places.shared, "zindara-" + std::to_string(geteuid()), false},
        // A home shared between machines must not share one game between them.
        {places.cache, std::string("zindara-") + host, false},
    };
    for (const Candidate& c : candidates) {
        if (c.parent.empty() || c.parent[0] != '/') {
            continue;
        }
        if (const char* why = unsafeParent(c.parent, c.strict)) {
            // A login without /run/user/<uid> is usual, and says nothing about safety.
            if (why != kMissing) {
                note(notes, c.parent, why);
            }
            continue;
        }
        const std::string path = c.parent + "/" + c.leaf;
        if (const char* why = unsafeFolder(path)) {
            note(notes, path, why);
            continue;
        }
        return path;
    }
    return {};
}

SingleInstance::SingleInstance(int lock, int fd, std::string socketPath)
    : lock_(lock), fd_(fd), socketPath_(std::move(socketPath)) {
    budgetStart_ = nowMs();
    if (fd_ < 0) {
        return;
    }
    wake_ = eventfd(0, EFD_CLOEXEC);
    threaded_ = wake_ >= 0 && pthread_create(&thread_, nullptr, &answering, this) == 0;
}

std::unique_ptr<SingleInstance> SingleInstance::acquire(const std::string& folder,
                                                        const std::string& name) {
    auto unguarded = [] { return std::unique_ptr<SingleInstance>(new SingleInstance(-1, -1, {})); };
    if (folder.empty()) {
        std::fprintf(stderr, kNoFolder, "none of the places for it is safe");
        return unguarded();
    }
    const std::string lockPath = folder + "/" + name + ".lock";
    const std::string socketPath = folder + "/" + name + ".socket";
    const int lock =
        open(lockPath.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    struct stat s {};
    if (lock < 0 || fstat(lock, &s) != 0 || !S_ISREG(s.st_mode) || s.st_uid != geteuid()) {
        std::fprintf(stderr, kNoLockFile, lockPath.c_str(),
                     lock < 0 ? std::strerror(errno) : "not an ordinary file of yours");
        if (lock >= 0) {
            close(lock);
        }
        return unguarded();
    }
    bool mine = flock(lock, LOCK_EX | LOCK_NB) == 0;
    if (!mine && errno != EWOULDBLOCK) {
        std::fprintf(stderr, kNoLockFile, lockPath.c_str(), std::strerror(errno));
        close(lock);
        return unguarded();
    }
    if (!mine) {
        // A live game of this player holds it: this start is the second one, answered or not.
        std::string why;
        switch (askToRaise(lock, socketPath, why)) {
            case Ask::Answered:
                close(lock);
                return nullptr;
            case Ask::Silent:
                std::fprintf(stderr, kNoAnswer, why.c_str());
                close(lock);
                return nullptr;
            case Ask::Holder:
                mine = true;
                break;
        }
    }
    std::string why;
    const int fd = listenAt(socketPath, why);
    if (fd < 0) {
        std::fprintf(stderr, kNoSocket, socketPath.c_str(), why.c_str());
    }
    return std::unique_ptr<SingleInstance>(new SingleInstance(lock, fd, fd >= 0 ? socketPath : ""));
}

std::unique_ptr<SingleInstance> SingleInstance::acquireGameLock() {
    std::string notes;
    const std::string folder = privateFolder(Places::fromEnvironment(), &notes);
    if (!notes.empty()) {
        std::fputs(notes.c_str(), stderr);
    }
    return acquire(folder, gameLockName());
}

SingleInstance::~SingleInstance() {
    if (threaded_) {
        const std::uint64_t one = 1;
        (void)!write(wake_, &one, sizeof one);
        pthread_join(thread_, nullptr);
    }
    if (wake_ >= 0) {
        close(wake_);
    }
    if (fd_ >= 0) {
        // Still under the flock, so no later game's socket is removed.
        unlink(socketPath_.c_str());
        close(fd_);
    }
    if (lock_ >= 0) {
        close(lock_);
    }
}

void* SingleInstance::answering(void* self) {
    auto* instance = static_cast<SingleInstance*>(self);
    std::int64_t second = nowMs();
    int left = kAnswersPerSecond;
    for (;;) {
        const std::int64_t now = nowMs();
        if (now - second >= 1000) {
            second = now;
            left = kAnswersPerSecond;
        }
        // With this second's answers spent, only the wake is heard until the next one.
        pollfd fds[2] = {{instance->wake_, POLLIN, 0}, {instance->fd_, POLLIN, 0}};
        const int count = left > 0 ? 2 : 1;
        const int timeout = left > 0 ? -1 : static_cast<int>(1000 - (now - second));
        const int ready = poll(fds, count, timeout);
        if (ready < 0) {
            if (errno == EINTR) {
                continue;
            }
            return nullptr;
        }
        if (fds[0].revents != 0) {
            return nullptr;
        }
        if (count == 2 && fds[1].revents != 0) {
            left -= instance->serve(left);
        }
    }
}

int SingleInstance::serve(int budget) {
    int taken = 0;
    while (taken < budget) {
        const int client = accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (client < 0) {
            if (errno == EAGAIN || errno == EWOULDBLOCK) {
                return taken;  // nobody else waits
            }
            if (errno == EINTR || errno == ECONNABORTED) {
                ++taken;
                continue;
            }
            // Out of descriptors or worse: the waiting one stays queued, and polling again at
            // once would only spin. The rest of the second is spent.
            return budget;
        }
        ++taken;
        // The folder is the player's, but root may connect too: only the player is answered.
        uid_t user = 0;
        if (peerUser(client, user) && user == geteuid()) {
            raise_ = true;
            (void)!send(client, kAnswer, kAnswerLength, MSG_NOSIGNAL);
        }
        close(client);
    }
    return taken;
}

bool SingleInstance::raiseRequested() {
    if (fd_ < 0) {
        return false;
    }
    if (!threaded_) {
        const std::int64_t now = nowMs();
        if (now - budgetStart_ >= 1000) {
            budgetStart_ = now;
            budget_ = kAnswersPerSecond;
        }
        budget_ -= serve(budget_);
    }
    return raise_.exchange(false);
}

}  // namespace zindara
