// The installed screen runners of the machine view.
#include "slotmachine/SlotMachineHooks.h"

#include "core/ConsoleReports.h"

namespace SlotMachineHooks {
namespace {

// Keeps one replaceable callback per screen and forwards requests to it. The set functions store a
// runner in a single shared record, and the matching run function calls it when there is one. The
// answer tells whether a runner was called, not how its screen fared.
struct Installed {
    BonusGameRunner bonusGame;
    RewardedVideoRunner rewardedVideo;
    RewardSceneRunner rewardScene;
};

Installed& installed() {
    // Built on first use, so installing a runner does not depend on the order in which static
    // objects are initialised.
    static Installed runners;
    return runners;
}

} // namespace

void setBonusGameRunner(BonusGameRunner runner) { installed().bonusGame = std::move(runner); }
void setRewardedVideoRunner(RewardedVideoRunner runner) { installed().rewardedVideo = std::move(runner); }
void setRewardSceneRunner(RewardSceneRunner runner) { installed().rewardScene = std::move(runner); }

bool runSceneBonusGamePlay(ModelLevel* model, int times) {
    if (!installed().bonusGame) {
        WARNING("SlotMachineHooks::runSceneBonusGamePlay()", "No bonus game is installed; the bonus is skipped.");
        return false;
    }
    installed().bonusGame(model, times);
    return true;
}

bool runSceneRewardedVideoPlayer(std::function<void(bool success)> const& done) {
    // On this path done is not called, so the caller has to act on the false answer.
    if (!installed().rewardedVideo) {
        WARNING("SlotMachineHooks::runSceneRewardedVideoPlayer()", "No video player is installed.");
        return false;
    }
    installed().rewardedVideo(done);
    return true;
}

bool runSceneReward(RewardParamsStruct const& reward) {
    if (!installed().rewardScene) {
        WARNING("SlotMachineHooks::runSceneReward()", "No reward scene is installed.");
        return false;
    }
    installed().rewardScene(reward);
    return true;
}

} // namespace SlotMachineHooks
