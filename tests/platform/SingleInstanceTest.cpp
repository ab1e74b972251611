// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "platform/SingleInstance.h"

namespace zindara {
namespace {

std::string testName(const char* what) {
    return std::string("ZINDARA_TEST_") + what + "_" + std::to_string(getpid());
}

TEST(SingleInstance, GameLockName) {
    EXPECT_EQ(SingleInstance::gameLockName(), "PHAL_FRAMEWORK_00065F79");
    EXPECT_EQ(SingleInstance::lockName(0xABC), "PHAL_FRAMEWORK_00000ABC");
}

TEST(SingleInstance, SecondStartAsksTheFirstToRaise) {
    const std::string name = testName("second");
    auto first = SingleInstance::acquire(name);
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(first->raiseRequested());
    EXPECT_EQ(SingleInstance::acquire(name), nullptr);
    EXPECT_EQ(SingleInstance::acquire(name), nullptr);
    EXPECT_TRUE(first->raiseRequested());  // both requests, served at once
    EXPECT_FALSE(first->raiseRequested());
}

TEST(SingleInstance, AHolderThatTakesNoRequestsDoesNotHangTheSecondStart) {
    const std::string name = testName("busy");
    auto first = SingleInstance::acquire(name);
    ASSERT_NE(first, nullptr);
    // Far more starts than the request queue holds, none of them served.
    for (int i = 0; i < 64; ++i) {
        ASSERT_EQ(SingleInstance::acquire(name), nullptr) << "start " << i;
    }
    EXPECT_TRUE(first->raiseRequested());
}

TEST(SingleInstance, NameIsFreeOnceTheHolderIsGone) {
    const std::string name = testName("free");
    auto first = SingleInstance::acquire(name);
    ASSERT_NE(first, nullptr);
    first.reset();
    auto again = SingleInstance::acquire(name);
    EXPECT_NE(again, nullptr);
}

TEST(SingleInstance, NamesDoNotMeet) {
    auto a = SingleInstance::acquire(testName("a"));
    auto b = SingleInstance::acquire(testName("b"));
    EXPECT_NE(a, nullptr);
    EXPECT_NE(b, nullptr);
}

TEST(SingleInstance, UnusableNameStillLetsTheGameStart) {
    auto lock = SingleInstance::acquire(std::string(200, 'x'));
    ASSERT_NE(lock, nullptr);
    EXPECT_FALSE(lock->raiseRequested());
}

}  // namespace
}  // namespace zindara
