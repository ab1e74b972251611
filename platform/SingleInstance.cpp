// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/SingleInstance.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>

namespace zindara {

namespace {

constexpr unsigned kGameNumber = 417657;  // 0x65F79
constexpr int kAttempts = 5;

// An abstract address: a leading zero byte, then the name without a terminator.
bool makeAddress(const std::string& name, sockaddr_un& addr, socklen_t& length) {
    std::memset(&addr, 0, sizeof addr);
    addr.sun_family = AF_UNIX;
    if (name.empty() || name.size() + 1 > sizeof addr.sun_path) {
        return false;
    }
    std::memcpy(addr.sun_path + 1, name.data(), name.size());
    length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
    return true;
}

enum class Answer { Asked, Busy, NobodyListens };

// Tells the holder of the name to come to the front. The socket does not block: a holder that
// has stopped taking requests must not hang the second start.
Answer askToRaise(const sockaddr_un& addr, socklen_t length) {
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return Answer::NobodyListens;
    }
    Answer answer = Answer::Asked;
    if (connect(fd, reinterpret_cast<const sockaddr*>(&addr), length) == 0) {
        const char request = 'R';
        // The connection itself is the request; the byte only makes it visible in traces.
        (void)!send(fd, &request, 1, MSG_NOSIGNAL);
    } else {
        answer = errno == EAGAIN ? Answer::Busy : Answer::NobodyListens;
    }
    close(fd);
    return answer;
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

std::unique_ptr<SingleInstance> SingleInstance::acquire(const std::string& name) {
    sockaddr_un addr;
    socklen_t length = 0;
    if (!makeAddress(name, addr, length)) {
        return std::unique_ptr<SingleInstance>(new SingleInstance(-1));
    }
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (fd < 0) {
            return std::unique_ptr<SingleInstance>(new SingleInstance(-1));
        }
        if (bind(fd, reinterpret_cast<const sockaddr*>(&addr), length) == 0) {
            if (listen(fd, 8) == 0) {
                return std::unique_ptr<SingleInstance>(new SingleInstance(fd));
            }
            close(fd);
            return std::unique_ptr<SingleInstance>(new SingleInstance(-1));
        }
        const int error = errno;
        close(fd);
        if (error != EADDRINUSE) {
            return std::unique_ptr<SingleInstance>(new SingleInstance(-1));
        }
        if (askToRaise(addr, length) != Answer::NobodyListens) {
            return nullptr;
        }
        // The holder is between bind and listen, or just ending: look again shortly.
        usleep(20000);
    }
    // Somebody keeps the name without answering; still a running instance.
    return nullptr;
}

SingleInstance::~SingleInstance() {
    if (fd_ >= 0) {
        close(fd_);
    }
}

bool SingleInstance::raiseRequested() {
    if (fd_ < 0) {
        return false;
    }
    bool requested = false;
    for (;;) {
        const int client = accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) {
            break;  // EAGAIN: nobody else waits
        }
        close(client);
        requested = true;
    }
    return requested;
}

}  // namespace zindara
