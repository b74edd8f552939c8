// The game's own dialog (its art panel, title band and buttons) with messages
// of every length: the text stays off the title band and the buttons. The
// longest case's picture stays in the build folder (screenshots/dialogs/).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "app/bridges/NativeAlert.h"
#include "app/startup/AppDelegate.h"
#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/base/SettingsStoreMemory.h"
#include "engine/sdl/HeadlessDriver.h"
#include "engine/sdl/Label.h"
#include "platform/OverlayScreens.h"
#include "state/UserVarsManager.h"
#include "tests/app/startup/DialogArtApp.h"

namespace {

// Also the key by which the test finds the title's label, so it must differ from every message
// text.
constexpr char kTitle[] = "Saved values reset";

// The vertical extent of a node in world coordinates, enough here because the title, message and
// buttons are stacked above each other.
struct Box {
    float bottom = 0;
    float top = 0;
};

// The label under `node` showing `text`, or null.
eng::Label* labelShowing(eng::Node* node, std::string const& text) {
    // Checks the node itself before its children and returns the first exact match, depth first. A
    // label that shows only part of the text does not count.
    if (auto* label = dynamic_cast<eng::Label*>(node); label != nullptr && label->getString() == text) {
        return label;
    }
    for (eng::Node* child : node->children()) {
        if (eng::Label* found = labelShowing(child, text)) {
            return found;
        }
    }
    return nullptr;
}

// Converts two opposite corners, so the scale of the node and its parents is included. Sorting the
// two heights keeps bottom below top even if a parent flips the axis.
Box worldBox(eng::Node* node) {
    eng::Size size = node->contentSize();
    float a = node->convertToWorldSpace({0, 0}).y;
    float b = node->convertToWorldSpace({size.width, size.height}).y;
    return {std::min(a, b), std::max(a, b)};
}

class ArtDialogTest : public testing::Test {
protected:
    void SetUp() override {
        if (!std::filesystem::exists(std::filesystem::path(SLOTGAME_ASSET_ROOT) / "main" / "gameui0.plist")) {
            GTEST_SKIP() << "the asset build is missing: " << SLOTGAME_ASSET_ROOT;
        }
        eng::setLogSink([](std::string const&) {});
        eng::setSettingsStore(std::make_unique<eng::MemorySettingsStore>());
        UserVarsManager::manager()->resetForNewStore();
        ASSERT_TRUE(launchOverDialogArt(driver, app));
    }
    void TearDown() override {
        // GoogleTest calls TearDown after a skipped SetUp too. Both pointers are then empty, which
        // the helper accepts.
        endDialogArtApp(driver, app);
        eng::setLogSink({});
    }

    std::unique_ptr<eng::HeadlessDriver> driver;
    std::unique_ptr<AppDelegate> app;
};

TEST_F(ArtDialogTest, AMessageOfAnyLengthStaysOffTheTitleBandAndTheButtons) {
    float const unit = 640.0f / 640.0f; // the overlay's unit at 1136 x 640 (the height binds)
    // Filled in the pass with four lines and read in the pass with seven, so the shorter case must
    // stay ahead in the list.
    float scaleOfFour = 0;
    for (int lines : {1, 4, 5, 7}) {
        SCOPED_TRACE(std::to_string(lines) + " lines");
        std::string text;
        for (int i = 0; i < lines; ++i) {
            // Line breaks go only between lines. The finished text is also what the label is
            // searched by, so it has to match to the last character.
            text += (i > 0 ? "\n" : "") + std::string("Player:value") + std::to_string(i) + " (text 'abc')";
        }
        trevok::NativeAlert::showWithCallback(kTitle, text, "OK", "", "", 1, [](int, int) {});
        // Half a second of frames gives the dialog time to settle before its parts are measured.
        driver->step(30);
        platform::OverlayScreens* overlay = app->overlay();
        ASSERT_TRUE(overlay->isAlertShown());
        eng::Label* message = labelShowing(overlay->root(), text);
        eng::Label* title = labelShowing(overlay->root(), kTitle);
        ASSERT_NE(message, nullptr);
        ASSERT_NE(title, nullptr);
        Box m = worldBox(message);
        Box t = worldBox(title);
        // The overlay gives only the button's centre, so half of its 64 units is added to reach
        // the upper edge.
        float buttonTop = overlay->alertButtonCentre(0).y + 32 * unit; // the button is 64 units high
        // The band's lower edge is six units below the title's letters.
        EXPECT_LT(m.top, t.bottom - 6 * unit) << "the message runs into the title band";
        EXPECT_GT(m.bottom, buttonTop) << "the message runs into the buttons";
        if (lines == 4) {
            scaleOfFour = message->scale();
        }
        // Seven lines must come out smaller than four did, while one and four keep 0.72. Five
        // lines is checked only for overlap, so its scale is left open.
        if (lines == 7) {
            EXPECT_LT(message->scale(), scaleOfFour) << "a long message is made smaller";
            std::filesystem::path shot = std::filesystem::path(SLOTGAME_SCREENSHOT_DIR) / "dialogs" / "long-message.png";
            std::filesystem::create_directories(shot.parent_path());
            EXPECT_TRUE(driver->saveScreenshot(shot.string()));
        } else if (lines < 5) {
            EXPECT_FLOAT_EQ(message->scale(), 0.72f * unit) << "a short message keeps its size";
        }
        // Each pass has to close its dialog, or the next search could find the title of the old
        // one.
        driver->pressKey(eng::KeyCode::Enter);
        driver->step();
        ASSERT_FALSE(overlay->isAlertShown());
    }
}

} // namespace
