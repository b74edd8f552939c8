// The screens the machine opens, installed by the layer that owns them.
//
// The machine view sits below the concrete scenes, yet a bonus symbol opens
// the wheel of fortune and a rewarded-video symbol opens the video player and
// then the reward scene. The gameplay scene installs these runners (usually
// the SceneManager operations of the same names). Nothing installed means the
// request is logged and the machine carries on without the screen.
#pragma once

#include <functional>

#include "widgets/rewards/RewardParamsStruct.h"

class ModelLevel;

namespace SlotMachineHooks {

using BonusGameRunner = std::function<void(ModelLevel* model, int times)>;
using RewardedVideoRunner = std::function<void(std::function<void(bool success)> const& done)>;
using RewardSceneRunner = std::function<void(RewardParamsStruct const& reward)>;

void setBonusGameRunner(BonusGameRunner runner);
void setRewardedVideoRunner(RewardedVideoRunner runner);
void setRewardSceneRunner(RewardSceneRunner runner);

// Each answers false (and logs) when nothing is installed.
bool runSceneBonusGamePlay(ModelLevel* model, int times);
bool runSceneRewardedVideoPlayer(std::function<void(bool success)> const& done);
bool runSceneReward(RewardParamsStruct const& reward);

} // namespace SlotMachineHooks
