// What the web page reads from the game and asks of it (the web build only):
// the values of the page's read-only window.slotgame (platform/web/page.js)
// the save the page asks for when it is hidden or closed, and the page's
// copies of the save that the browser refused.
#include <emscripten.h>

#include <cstdint>

#include "app/startup/AppDelegate.h"
#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/base/StoreReports.h"
#include "engine/base/Scene.h"
#include "minigames/bonusgame/BonusGamePlayScene.h"
#include "minigames/doubleup/DoubleGameScene.h"
#include "platform/WebPage.h"
#include "scenes/daily/RewardDailyBonusScene.h"
#include "scenes/exit/AppExitScene.h"
#include "scenes/gameplay/GameplayScene.h"
#include "scenes/history/HistoryScene.h"
#include "scenes/loader/LoaderScene.h"
#include "scenes/mainmenu/MainMenuScene.h"
#include "scenes/reward/RewardLevelUpScene.h"
#include "scenes/reward/RewardScene.h"
#include "scenes/settings/SettingsScene.h"
#include "scenes/statistics/StatisticsScene.h"
#include "scenes/video/RewardedVideoPlayerScene.h"
#include "state/CoinKeeper.h"
#include "state/PlayerManager.h"
#include "state/RewardsManager.h"

namespace {

// The name of a screen's layer, "" for a node that is none.
char const* screenName(eng::Node* node) {
    if (dynamic_cast<LoaderScene*>(node)) return "loader";
    if (dynamic_cast<MainMenuScene*>(node)) return "menu";
    if (dynamic_cast<RewardDailyBonusScene*>(node)) return "daily";
    if (dynamic_cast<GameplayScene*>(node)) return "game";
    if (dynamic_cast<BonusGamePlayScene*>(node)) return "bonus";
    if (dynamic_cast<DoubleGameScene*>(node)) return "double";
    if (dynamic_cast<RewardLevelUpScene*>(node)) return "levelup";
    if (dynamic_cast<RewardScene*>(node)) return "reward";
    if (dynamic_cast<RewardedVideoPlayerScene*>(node)) return "video";
    if (dynamic_cast<HistoryScene*>(node)) return "history";
    if (dynamic_cast<StatisticsScene*>(node)) return "statistics";
    if (dynamic_cast<SettingsScene*>(node)) return "settings";
    if (dynamic_cast<AppExitScene*>(node)) return "exit";
    if (dynamic_cast<DummyScene*>(node)) return "other";
    return "";
}

} // namespace

extern "C" {

// The player's coins.
EMSCRIPTEN_KEEPALIVE double slotgame_balance() {
    return static_cast<double>(PlayerManager::manager()->getCoinsAmount().getAmount());
}

// What the save owes the player besides the balance, i.e. what a restart would pay: the owed coins and
// the double-up's amount in play.
EMSCRIPTEN_KEEPALIVE double slotgame_owed() {
    return static_cast<double>((CoinKeeper::owedCoins() + CoinKeeper::doubleUpInPlay()).getAmount());
}

// 1 from a round's debit until its presentation ran to its credit, else 0.
EMSCRIPTEN_KEEPALIVE int slotgame_round_open() { return CoinKeeper::isRoundOpen() ? 1 : 0; }

// The screen on top of the stack ("menu", "daily", "game", ...; "none" before the first).
EMSCRIPTEN_KEEPALIVE char const* slotgame_scene() {
    eng::Scene* scene = eng::Director::instance().runningScene();
    if (scene == nullptr) return "none";
    for (eng::Node* child : scene->children()) {
        char const* name = screenName(child);
        if (*name != '\0') return name;
    }
    return "other";
}

// The day stamp of the last collected daily bonus (RewardsManager's form), 0 for never.
EMSCRIPTEN_KEEPALIVE int slotgame_daily_collected_day() { return RewardsManager::manager()->dailyReward_getCollectedDay(); }

// Director frames since the start.
EMSCRIPTEN_KEEPALIVE double slotgame_frames() { return static_cast<double>(eng::Director::instance().frameCount()); }

// The page is hidden or closing: everything the game keeps in memory goes to the save now.
EMSCRIPTEN_KEEPALIVE void slotgame_save_now() {
    if (auto* app = dynamic_cast<AppDelegate*>(eng::Application::instance())) app->saveForExit();
}

// The browser refused the page's copy of the save (0), or took one again after refusing (1). The
// player is told as of a save the disk refused, with the browser's reason: the save in the page
// keeps everything, and every later commit copies it again.
EMSCRIPTEN_KEEPALIVE void slotgame_browser_copy(int stored) {
    eng::StoreReport report;
    report.kind = stored != 0 ? eng::StoreReport::Kind::SavingAgain : eng::StoreReport::Kind::SaveFailed;
    report.path = "Browser storage (IndexedDB)";
    if (stored != 0) {
        eng::log("STORE: the browser stores the save again");
    } else {
        report.reason = platform::web::lastCopyFailure();
        if (report.reason.empty()) {
            report.reason = "the browser did not store it";
        }
        eng::log("STORE: the browser did not store the save: %s", report.reason.c_str());
    }
    eng::postStoreReport(std::move(report));
}

} // extern "C"
