// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace zindara {

// A fresh folder under the system's temporary one for one test's files, removed with them.
struct ScratchFolder {
    explicit ScratchFolder(const std::string& name)
        : path((std::filesystem::temp_directory_path() / (name + "-XXXXXX")).string()) {
        EXPECT_NE(mkdtemp(path.data()), nullptr);
    }
    ~ScratchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    std::string path;
};

}  // namespace zindara
