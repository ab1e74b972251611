// SPDX-License-Identifier: GPL-3.0-or-later
// zindara-setup-run EXPORT: loads libzindara-setup.so from this program's own folder and calls
// one of its four exports, for the package's install and remove scripts. The exit status is
// the export's result (always 0), 1 when the library cannot be loaded, 2 on a bad command line.
#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr const char* kExports[] = {"Install_Init", "Install_Exit", "Uninstall_Init",
                                    "Uninstall_Exit"};
constexpr const char* kLibrary = "libzindara-setup.so";

// Beside this program, by absolute path, so no library search path is consulted.
std::string libraryPath() {
    char exe[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n <= 0) {
        return {};
    }
    std::string path(exe, static_cast<std::size_t>(n));
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return {};
    }
    path.resize(slash + 1);
    return path + kLibrary;
}

int usage() {
    std::fprintf(stderr,
                 "usage: zindara-setup-run Install_Init|Install_Exit|Uninstall_Init|"
                 "Uninstall_Exit\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        return usage();
    }
    const char* name = nullptr;
    for (const char* e : kExports) {
        if (std::strcmp(argv[1], e) == 0) {
            name = e;
        }
    }
    if (name == nullptr) {
        return usage();
    }
    const std::string path = libraryPath();
    void* library = path.empty() ? nullptr : ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        std::fprintf(stderr, "zindara-setup-run: cannot load %s: %s\n",
                     path.empty() ? kLibrary : path.c_str(),
                     path.empty() ? "own folder unknown" : ::dlerror());
        return 1;
    }
    using Export = int (*)();
    const auto call = reinterpret_cast<Export>(::dlsym(library, name));
    if (call == nullptr) {
        std::fprintf(stderr, "zindara-setup-run: %s has no %s\n", path.c_str(), name);
        ::dlclose(library);
        return 1;
    }
    const int result = call();
    ::dlclose(library);
    return result;
}
