/*
 * Runs a tick on the game screen that adds up play time, then checks the loss limit and after it
 * the reminder. Both notices go through one helper, which stops auto-spin and records the dialog
 * in a single static state. That state outlives the scene: attaching to a new one clears only the
 * dialog pointer, so the reminder count and the limit already told carry on until reset.
 */
#include "scenes/statistics/PlayWatch.h"

#include <cstdlib>

#include "core/UserMoney.h"
#include "scenes/gameplay/GameplayScene.h"
#include "scenes/statistics/StatisticsScene.h"
#include "state/PlayCare.h"
#include "state/PlayStats.h"
#include "widgets/dialog/GameDialogNode.h"

namespace PlayWatch {

namespace {

struct Watch {
    int minutes = 0;       // the reminder setting the next time was counted from
    double nextAt = 0;     // session seconds of the next reminder
    int64_t lossToldFor = 0; // the limit already told
    GameDialogNode* dialog = nullptr;
};

Watch& watch() {
    static Watch state;
    return state;
}

std::string netText(int64_t net) { return (net >= 0 ? "+" : "-") + UserMoney(std::abs(net)).toString(false); }

void present(GameplayScene* scene, std::string const& title, std::string const& message) {
    scene->disableAutoSpinIfRequired();
    watch().dialog = GameDialogNode::present(scene, title, message,
                                             {{"Keep playing", [] { watch().dialog = nullptr; }},
                                              {"Stop", [scene] {
                                                   watch().dialog = nullptr;
                                                   scene->leaveGameplay();
                                               }}},
                                             0);
}

void tick(GameplayScene* scene, float dt) {
    PlayStats::addPlayTime(dt);
    Watch& state = watch();
    double const played = PlayStats::session().seconds;
    int const minutes = PlayCare::reminderMinutes();
    // A changed setting counts from now: choosing 30 minutes at 600 s played puts the next
    // reminder at 2400 s.
    if (minutes != state.minutes) {
        state.minutes = minutes;
        state.nextAt = played + minutes * 60.0;
    }
    // Nothing is marked as told yet, so a notice that falls due under a popup waits for a later
    // tick.
    if (state.dialog != nullptr || scene->isModalPopupShown()) {
        return;
    }
    int64_t const limit = PlayCare::lossLimit();
    // A net of -500 becomes a loss of 500; a gain turns negative and cannot reach a limit.
    int64_t const lost = -PlayStats::sessionNet();
    if (limit > 0 && lost >= limit && state.lossToldFor != limit) {
        state.lossToldFor = limit;
        present(scene, "Loss limit reached",
                "This session has lost " + UserMoney(lost).toString(false) + " coins;\nyour limit is " +
                    UserMoney(limit).toString(false) + ". Auto-spin is stopped.");
        return;
    }
    if (minutes > 0 && played >= state.nextAt) {
        state.nextAt = played + minutes * 60.0;
        present(scene, "Time for a break?",
                "You have played " + StatisticsScene::timeText(static_cast<int64_t>(played)) +
                    " this session.\nNet coins this session: " + netText(PlayStats::sessionNet()) + ".");
    }
}

} // namespace

void attach(GameplayScene* scene) {
    // A pointer left from an earlier scene would make every tick return early.
    watch().dialog = nullptr;
    scene->schedule([scene](float dt) { tick(scene, dt); }, kInterval, "play-watch");
}

GameDialogNode* shownDialog() { return watch().dialog; }

void reset() { watch() = Watch{}; }

} // namespace PlayWatch
