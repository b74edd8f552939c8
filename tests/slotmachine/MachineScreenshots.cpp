// Pictures of the machine for a person to look at: at rest, mid-spin and
// showing a winning line with its frames, value box and connector.
//
//   slotmachine_screenshots ASSETS_DIR OUT_DIR
//
// ASSETS_DIR is the asset build ("build/assets/main"); the pictures are
// machine-rest.png, machine-spin.png, machine-winline.png and
// machine-winline-v.png (a slanted line) in OUT_DIR.
#include <cstdio>
#include <filesystem>

#include "app/graphics/SpriteBatchesManager.h"
#include "core/ModelLevel.h"
#include "engine/sdl/FileUtils.h"
#include "slotmachine/SlotMachineNode.h"
#include "tests/slotmachine/support/MachineTestSupport.h"
#include "tests/support/BuiltArt.h"

namespace {

class Shots : public MachineTest {
public:
    void TestBody() override {}
    int run(std::string const& assets, std::string const& out) {
        SetUp();
        eng::FileUtils::instance().addSearchPath(assets);
        useBuildTextureKey();
        for (char const* sheet : {"gameui0", "gameplay0"}) {
            if (!SpriteBatchesManager::manager()->loadSpriteBatch(sheet)) {
                std::fprintf(stderr, "cannot load the sheet %s from %s\n", sheet, assets.c_str());
            }
        }
        putStageOnScreen();
        stage->objModel()->logic_linesCount = 3; // two winning lines of three stay under a big win
        std::filesystem::create_directories(out);
        int failures = 0;
        auto shoot = [&](char const* name) {
            std::string const path = (std::filesystem::path(out) / name).string();
            if (!driver->saveScreenshot(path)) {
                std::fprintf(stderr, "cannot save %s\n", path.c_str());
                ++failures;
            } else {
                std::printf("%s\n", path.c_str());
            }
        };
        runFor(0.5f);
        shoot("machine-rest.png");
        forceNextGrid("23456" "11123" "44423");
        stage->spinActionStart(false);
        runFor(0.9f);
        shoot("machine-spin.png");
        runUntil([&] { return stage->machine->getState() == SlotMachineNode::ShowWinRule; }, 20);
        runFor(0.3f);
        shoot("machine-winline.png");

        // A line that falls and climbs again (rows 2, 1, 0, 1, 2): the connector's slanted segments.
        stage->objModel()->logic_linesCount = 4;
        forceNextGrid("23156" "41784" "19235");
        stage->spinActionStart(false);
        runUntil([&] { return stage->machine->getState() == SlotMachineNode::ShowWinRule; }, 20);
        runFor(0.3f);
        shoot("machine-winline-v.png");
        TearDown();
        return failures;
    }
};

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s ASSETS_DIR OUT_DIR\n", argv[0]);
        return 2;
    }
    Shots shots;
    return shots.run(argv[1], argv[2]) == 0 ? 0 : 1;
}
