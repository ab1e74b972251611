#include <gtest/gtest.h>

#include "platform/Random.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    zindara::setRandomClock(nullptr);
    zindara::gameSrand(1);
    return RUN_ALL_TESTS();
}
