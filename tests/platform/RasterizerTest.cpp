#include <gtest/gtest.h>

#include "platform/Rasterizer.h"

namespace zindara {
namespace {

TEST(Rasterizer, FillOutsideTheTargetTouchesNothing) {
    Surface target(8, 8);
    Rasterizer r(target);
    r.fillRect(Rect{-100, -100, -1, 200}, kWhite);
    r.fillRect(Rect{8, 0, 500, 8}, kWhite);
    r.fillRect(Rect{5, 5, 2, 2}, kWhite);  // inverted
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            EXPECT_EQ(target.pixel(x, y), 0);
        }
    }
}

}  // namespace
}  // namespace zindara
