// SPDX-License-Identifier: GPL-3.0-or-later
#include "FrontEndFixture.h"

#include <map>

#include <unistd.h>

namespace zindara::test {

namespace {

struct Size {
    int width;
    int height;
};

// The sizes of the front end's pictures.
const std::map<int, Size>& pictureSizes() {
    // Built on the first call and shared afterwards, so the iterators from separate find() and
    // end() calls belong to the same map.
    static const std::map<int, Size> sizes = {
        {183, {240, 320}}, {174, {240, 320}}, {175, {240, 320}},  {177, {240, 320}},
        {178, {240, 320}}, {179, {240, 320}}, {180, {240, 320}},  {181, {240, 320}},
        {182, {240, 320}}, {184, {240, 320}}, {193, {240, 80}},   {189, {560, 140}},
        {213, {1092, 91}}, {280, {140, 110}}, {279, {240, 320}},  {311, {46, 35}},
        {319, {42, 84}},   {312, {234, 321}}, {310, {28, 448}},   {315, {197, 252}},
        {300, {810, 28}},  {301, {820, 60}},  {318, {1701, 100}},
    };
    return sizes;
}

}  // namespace

// Five frames of 230 pixels make the width of 1150, and sixteen rows of 40 make the height of 640.
// Pixels outside each frame's opaque box stay magenta, which turns transparent once the loader
// sets the colour key.
std::unique_ptr<Surface> syntheticStrip() {
    auto strip = std::make_unique<Surface>(1150, 640);
    strip->fill(kMagenta);
    for (int row = 0; row < 16; ++row) {
        for (int frame = 0; frame < 5; ++frame) {
            for (int y = kStripOpaqueTop; y <= kStripOpaqueBottom; ++y) {
                for (int x = kStripOpaqueLeft; x <= kStripOpaqueRight; ++x) {
                    // Frame 2 of row 3 has its origin at (460, 120); the colour depends on the row
                    // alone, so frames of one row look alike.
                    strip->setPixel(frame * 230 + x, row * 40 + y, stripRowColour(row));
                }
            }
        }
    }
    return strip;
}

PictureLoader SyntheticPictures::loader() const {
    // The loader captures its own copy of the set, because build() calls this on a temporary that
    // is gone before the loader's last use.
    std::set<int> ids = ids_;
    return [ids](int id, bool keyed) -> std::unique_ptr<Surface> {
        if (ids.count(id) == 0) {
            return nullptr;
        }
        std::unique_ptr<Surface> picture;
        if (id == 273) {
            picture = syntheticStrip();
        } else {
            const auto it = pictureSizes().find(id);
            if (it == pictureSizes().end()) {
                // An id that was asked for but has no listed size yields null, just like one left
                // out of the set.
                return nullptr;
            }
            picture = std::make_unique<Surface>(it->second.width, it->second.height);
            picture->fill(colourOf(id));
        }
        if (keyed) {
            picture->setColorKey(kMagenta);
        }
        return picture;
    };
}

void FrontEndTest::SetUp() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // Suite, test name and process id keep tests running in parallel out of each other's folders.
    dir_ = std::filesystem::temp_directory_path() /
           (std::string("zindara-frontend-") + info->test_suite_name() + "-" + info->name() + "-" +
            std::to_string(::getpid()));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    settings_ = std::make_unique<SettingsFile>((dir_ / "zindara.dat").string(), false);
    settings_->SetKey(0x5A);
}

void FrontEndTest::TearDown() {
    // The front end was built on *settings_, so it goes first; the folder goes once neither object
    // is left to use it.
    fe_.reset();
    settings_.reset();
    std::filesystem::remove_all(dir_);
}

void FrontEndTest::build(int returningFromGame, std::set<int> pictureIds) {
    // The strip is always supplied, so a test names only the further pictures it needs.
    pictureIds.insert(273);
    fe_ = std::make_unique<FrontEnd>(display_.lock(), returningFromGame, *settings_, sound_,
                                     SyntheticPictures(pictureIds).loader());
}

void FrontEndTest::frame() {
    sound_.setFrame(++frame_);
    fe_->updateAndDraw(display_.lock());
}

// A frame runs before the first check, so being at the target already does not count. The match is
// exact: a tick that jumps over the target uses up the limit. FAIL() leaves only this function,
// and the calling test carries on.
void FrontEndTest::runUntilTick(int target, int limit) {
    for (int i = 0; i < limit; ++i) {
        frame();
        if (fe_->tick == target) {
            return;
        }
    }
    FAIL() << "tick " << target << " not reached; tick is " << fe_->tick;
}

void FrontEndTest::tap(int x, int y) {
    fe_->onStylusDown(x, y);
    fe_->onStylusUp(x, y);
}

std::pair<int, int> FrontEndTest::buttonPoint(int id) const {
    const MenuButton* button = fe_->buttonSet().find(id);
    EXPECT_NE(button, nullptr) << "button " << id;
    // EXPECT_NE records the failure without returning, so null must still be caught here; the
    // point returned lies far off the screen.
    if (!button) {
        return {-1000, -1000};
    }
    return {(button->hitLeft + button->hitRight) / 2, (button->hitTop + button->hitBottom) / 2};
}

void FrontEndTest::tapButton(int id) {
    const auto [x, y] = buttonPoint(id);
    tap(x, y);
}

bool FrontEndTest::visible(int id) const {
    const MenuButton* button = fe_->buttonSet().find(id);
    return button != nullptr && button->visible != 0;
}

int FrontEndTest::plays(int waveId) const {
    const std::string prefix = "play sound " + std::to_string(waveId);
    int count = 0;
    for (const SoundCall& call : sound_.calls()) {
        const auto at = call.text.find(prefix);
        if (at != std::string::npos) {
            // Number 24 also matches the start of "play sound 243", but there the next character
            // is "3", not a space.
            const char next = call.text[at + prefix.size()];
            if (next == ' ') {
                ++count;
            }
        }
    }
    return count;
}

// The last matching call wins, and -1 means there was none. A text ending in " -> 2" gives 2, as
// the arrow with its spaces is four characters long.
int FrontEndTest::channelOf(int waveId) const {
    const std::string prefix = "play sound " + std::to_string(waveId);
    int channel = -1;
    for (const SoundCall& call : sound_.calls()) {
        const auto at = call.text.find(prefix);
        const auto arrow = call.text.find(" -> ");
        if (at != std::string::npos && arrow != std::string::npos &&
            call.text[at + prefix.size()] == ' ') {
            channel = std::stoi(call.text.substr(arrow + 4));
        }
    }
    return channel;
}

void FrontEndTest::reachMenu() {
    runUntilTick(541);
    tapButton(0);
    runUntilTick(591);
}

}  // namespace zindara::test
