// Pictures of the two mini-games for a person to look at.
//
//   minigames_screenshots ASSET_ROOT OUT_DIR
//
// ASSET_ROOT is the asset build's root ("build/assets"). The pictures, in
// OUT_DIR: doubleup-start.png (the table after the opening deal),
// doubleup-won.png (after a right colour guess), doubleup-lost.png (a wrong
// guess, before the game closes), doubleup-collect.png (the collected
// reward), wheel-rest.png, wheel-spinning.png and wheel-reward.png.
#include <cstdio>
#include <filesystem>

#include "app/graphics/SpriteBatchesManager.h"
#include "app/startup/Dim.h"
#include "engine/base/Log.h"
#include "engine/sdl/FileUtils.h"
#include "minigames/bonusgame/BonusGamePlayScene.h"
#include "minigames/bonusgame/BonusGameWheelOfFortuneNode.h"
#include "minigames/doubleup/DoubleGameCardGuessNode.h"
#include "minigames/doubleup/PokerCardNode.h"
#include "engine/sdl/Menu.h"
#include "tests/minigames/support/MiniGamesTestSupport.h"
#include "tests/support/BuiltArt.h"

namespace {

class Shots : public MiniGamesTest {
public:
    void TestBody() override {}

    int run(std::string const& assets, std::string const& out) {
        SetUp();
        eng::setLogSink(nullptr); // missing art is a fault here: let it be seen
        srand48(7);
        eng::FileUtils::instance().setAssetRoot(std::filesystem::absolute(assets).string());
        Dim::init();
        useBuildTextureKey();
        for (char const* sheet : {"gameui0", "cards0", "cards1", "gameplay"}) {
            if (!SpriteBatchesManager::manager()->loadSpriteBatch(sheet)) {
                std::fprintf(stderr, "cannot load the sheet %s from %s\n", sheet, assets.c_str());
                ++failures_;
            }
        }
        std::filesystem::create_directories(out);
        out_ = out;

        playDoubleUp();
        playWheel();
        TearDown();
        return failures_;
    }

private:
    void shoot(char const* name) {
        std::string const path = (std::filesystem::path(out_) / name).string();
        if (!driver->saveScreenshot(path)) {
            std::fprintf(stderr, "cannot save %s\n", path.c_str());
            ++failures_;
        } else {
            std::printf("%s\n", path.c_str());
        }
    }

    // The guess that is right (or wrong) for the card waiting on the deck.
    int colourGuess(bool right) {
        bool const red = cardGame()->activeCard()->getCardAttrs().isRed();
        return red == right ? DoubleGameCardGuessNode::kGuessRed : DoubleGameCardGuessNode::kGuessBlack;
    }

    void playDoubleUp() {
        openDoubleGame(UserMoney(2500));
        runFor(0.3f);
        shoot("doubleup-start.png");
        tapNode(cardGame()->guessButton(colourGuess(true)));
        runUntil([this] { return cardGame()->isInputEnabled(); }, 2);
        runFor(0.3f);
        shoot("doubleup-won.png");
        tapNode(cardGame()->guessButton(colourGuess(false)));
        runFor(0.6f);
        shoot("doubleup-lost.png");
        runFor(1.0f);

        openDoubleGame(UserMoney(1200));
        tapNode(cardGame()->guessButton(colourGuess(true)));
        runUntil([this] { return cardGame()->isInputEnabled(); }, 2);
        tapNode(cardGame()->takeRewardItem());
        runFor(2.5f);
        shoot("doubleup-collect.png");
        closeShownNotification();
        runFor(0.5f);
    }

    void playWheel() {
        BonusGamePlayScene* scene = openBonusGame(1);
        runFor(1.0f);
        shoot("wheel-rest.png");
        tapNode(scene->objWheelNode()->objSpinItem());
        runFor(1.6f);
        shoot("wheel-spinning.png");
        runUntil([this] { return shownNotification() != nullptr; }, 40);
        runFor(2.5f);
        shoot("wheel-reward.png");
    }

    std::string out_;
    int failures_ = 0;
};

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s ASSET_ROOT OUT_DIR\n", argv[0]);
        return 2;
    }
    Shots shots;
    return shots.run(argv[1], argv[2]) == 0 ? 0 : 1;
}
