// The crash harness's autoplay: one decision per frame from what is on screen.
#include "tools/tour/Autoplay.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "core/GameClock.h"
#include "core/SpinSequenceManager.h"
#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/base/Scene.h"
#include "engine/sdl/HeadlessDriver.h"
#include "engine/sdl/Menu.h"
#include "minigames/bonusgame/BonusGamePlayScene.h"
#include "minigames/bonusgame/BonusGameWheelOfFortuneNode.h"
#include "minigames/doubleup/DoubleGameCardGuessNode.h"
#include "minigames/doubleup/DoubleGameScene.h"
#include "platform/DesktopPlatform.h"
#include "platform/OverlayScreens.h"
#include "scenes/daily/RewardDailyBonusScene.h"
#include "scenes/gameplay/GameplayScene.h"
#include "tools/screenshots/GameplayScreenshots.h"
#include "scenes/mainmenu/MainMenuScene.h"
#include "slotmachine/SlotMachineNode.h"
#include "state/CoinKeeper.h"
#include "state/CoinLedger.h"
#include "state/PlayerManager.h"
#include "state/RewardsManager.h"
#include "tools/tour/GameTour.h"
#include "tools/tour/OnScreen.h"
#include "tools/tour/TourScript.h"
#include "widgets/buttons/BigButtonNode.h"
#include "widgets/buttons/GameButtonNode.h"
#include "widgets/buttons/NodedSprite.h"
#include "widgets/dialog/GameDialogNode.h"
#include "widgets/gameplaybar/BottomBarInGameplayNode.h"
#include "widgets/gameplaybar/SpinButtonNode.h"
#include "widgets/mainmenubar/BottomBarInMainmenuNode.h"
#include "widgets/notification/RewardNotificationNode.h"

namespace tour {
namespace {

enum class Kind { Plain, DoubleUp, FreeSpins, Bonus, DailyBonus, TwoHourBonus };
constexpr std::array<Kind, 7> kCycle = {Kind::Plain,      Kind::DoubleUp, Kind::FreeSpins,   Kind::Plain,
                                        Kind::Bonus,      Kind::DailyBonus, Kind::TwoHourBonus};

char const* kindName(Kind kind) {
    switch (kind) {
    case Kind::Plain: return "plain";
    case Kind::DoubleUp: return "double-up";
    case Kind::FreeSpins: return "free-spins";
    case Kind::Bonus: return "bonus-wheel";
    case Kind::DailyBonus: return "daily-bonus";
    case Kind::TwoHourBonus: return "two-hour-bonus";
    }
    return "?";
}

// Row 0 (bottom) first: three bonus symbols, nothing else pays.
constexpr char kThreeBonusGrid[] = "B3B8B1469225713";
// Frames a thing must be on screen before it is tapped (notifications' buttons slide in).
constexpr int kNotificationSettleFrames = 135;
constexpr int kSettleFrames = 30;
// A tap that changed nothing is tried again after this many frames.
constexpr int kRetryFrames = 120;
// Nothing moved in this many frames (no spin started, no change of balance, free spins
// or level): the game is stuck. A round itself may run far longer: one that first plays
// a free-spins series the save kept, then a series its own spin wins, with wheels and
// level-ups in between, takes more than five minutes of game time.
constexpr int kStuckFrames = 60 * 60 * 5;
// A round still going after this much game time, though it moves: the autoplay is
// going round in circles.
constexpr int kLongestRoundFrames = 60 * 60 * 60;
// Where the seeds' clocks start: the tour's moment, two days further per seed (a run
// moves its clock on a day and two hours at most), over 2000 seeds: about eleven years.
constexpr int64_t kDaysPerSeed = 2;
constexpr int64_t kSeedsOfClock = 2000;

// A dialog in the game's art on the top layer.
GameDialogNode* shownDialog() {
    eng::Node* layer = top<eng::Node>();
    GameDialogNode* found = nullptr;
    if (layer != nullptr) {
        for (eng::Node* child : layer->children()) {
            if (auto* dialog = dynamic_cast<GameDialogNode*>(child); dialog != nullptr && dialog->isVisible()) {
                found = dialog;
            }
        }
    }
    return found;
}

class Autoplay {
public:
    Autoplay(eng::HeadlessDriver& driver, std::string folder, platform::OverlayScreens* overlay, int64_t seed,
             int rounds)
        : driver_(driver), script_(driver, folder), folder_(std::move(folder)), overlay_(overlay), rounds_(rounds),
          cycleStart_(static_cast<size_t>(seed < 0 ? -seed : seed) % kCycle.size()) {}

    int run() {
        report("start");
        while (round_ < rounds_) {
            script_.frame();
            ++framesSinceRound_;
            ++framesSinceProgress_;
            if (framesSinceProgress_ > kStuckFrames || framesSinceRound_ > kLongestRoundFrames) {
                eng::log("AUTOPLAY: stuck in round %d (%s): %s for %d frames", round_ + 1, kindName(kind()),
                         framesSinceProgress_ > kStuckFrames ? "nothing moved" : "the round has run",
                         framesSinceProgress_ > kStuckFrames ? framesSinceProgress_ : framesSinceRound_);
                script_.drawnFrame();
                driver_.saveScreenshot((std::filesystem::path(folder_) / "failed-step.png").string());
                return -1;
            }
            decide();
            watchProgress();
        }
        return 0;
    }

private:
    enum class Phase { Start, Spun, DoubleSpun, Doubling, Leaving };

    Kind kind() const { return kCycle[(cycleStart_ + static_cast<size_t>(round_)) % kCycle.size()]; }

    void report(char const* what) {
        PlayerManager* player = PlayerManager::manager();
        bool const start = std::string(what) == "start";
        std::printf("AUTOPLAY %s round=%d kind=%s balance=%lld freespins=%d level=%d", what, round_,
                    round_ > 0 || !start ? kindName(lastKind_) : "none",
                    static_cast<long long>(player->getCoinsAmount().getAmount()), player->getFreeSpinsCount(),
                    player->getLevel());
        if (start) {
            std::printf("\n");
        } else {
            std::printf(" frames=%d\n", framesSinceRound_);
        }
        std::fflush(stdout);
    }

    // What shows the game moving on: a spin starting, the balance, free spins or level changing.
    void watchProgress() {
        SlotMachineNode* slot = machine();
        bool const spinning = slot != nullptr && slot->getState() == SlotMachineNode::Spinning;
        if (spinning && !wasSpinning_) {
            ++spinsStarted_;
        }
        wasSpinning_ = spinning;
        PlayerManager* player = PlayerManager::manager();
        Progress const now{player->getCoinsAmount().getAmount(), player->getFreeSpinsCount(), player->getLevel(),
                           spinsStarted_};
        if (now != progress_) {
            progress_ = now;
            framesSinceProgress_ = 0;
        }
    }

    void finishRound() {
        lastKind_ = kind();
        ++round_;
        report("round");
        phase_ = Phase::Start;
        spinSeen_ = false;
        framesSinceRound_ = 0;
    }

    // The same thing seen for `frames` frames in a row (and again every kRetryFrames after).
    bool settled(void const* thing, int frames) {
        if (thing != seen_) {
            seen_ = thing;
            seenFrames_ = 0;
        }
        ++seenFrames_;
        return seenFrames_ >= frames && (seenFrames_ - frames) % kRetryFrames == 0;
    }

    void tap(eng::Node* node) {
        if (node != nullptr && node->isVisible()) {
            script_.tapWorldNow(worldCentre(node));
        }
    }

    bool adShown() const { return overlay_ != nullptr && overlay_->isAdScreenShown(); }
    bool alertShown() const { return overlay_ != nullptr && overlay_->isAlertShown(); }
    bool machineAtRest() const { return tour::machineAtRest(adShown()); }

    // A balance the game rests at (the machine still with its win paid, or the menu), once per change,
    // with the ledger's entries written so far (the harness places a killed save's entries between two
    // rests) and the bonus wheels the save owes. The entries written since the last rest follow it,
    // one line each in the save's own form ("AUTOPLAY entry L1|..."): the harness checks a kill
    // against them even after the save's ledger has let them go.
    void reportRest() {
        SlotMachineNode* slot = machine();
        bool const resting = (slot != nullptr && slot->getState() != SlotMachineNode::Spinning &&
                              (slot->isWinCredited() || slot->getState() == SlotMachineNode::Idle)) ||
                             top<MainMenuScene>() != nullptr;
        if (!resting) {
            return;
        }
        PlayerManager* player = PlayerManager::manager();
        int64_t const balance = player->getCoinsAmount().getAmount();
        // In the menu the series waits in the save until the game screen takes it up again.
        int const freeSpins = slot != nullptr ? player->getFreeSpinsCount() : CoinKeeper::savedSeries().left;
        if (balance != restBalance_ || freeSpins != restFreeSpins_) {
            restBalance_ = balance;
            restFreeSpins_ = freeSpins;
            int64_t const entries = CoinLedger::count();
            std::printf("AUTOPLAY rest balance=%lld freespins=%d ledger=%lld wheels=%d\n",
                        static_cast<long long>(balance), freeSpins, static_cast<long long>(entries),
                        CoinKeeper::bonusWheelsOwed());
            if (restEntries_ >= 0 && entries > restEntries_) {
                int const fresh = static_cast<int>(std::min<int64_t>(entries - restEntries_, CoinLedger::kCapacity));
                std::vector<CoinLedgerEntry> const since = CoinLedger::newestFirst(fresh);
                for (auto it = since.rbegin(); it != since.rend(); ++it) {
                    std::printf("AUTOPLAY entry %s\n", CoinLedger::encode(*it).c_str());
                }
            }
            restEntries_ = entries;
            std::fflush(stdout);
        }
    }

    void decide() {
        if (SlotMachineNode* slot = machine(); slot != nullptr && slot->getState() == SlotMachineNode::Spinning) {
            spinSeen_ = true;
        }
        reportRest();
        if (adShown()) {
            platform::DesktopPlatform* desktop = platform::desktopPlatform();
            if (desktop != nullptr && desktop->ads().canCloseInterstitial() && settled(&desktop->ads(), kSettleFrames)) {
                eng::Vec2 const button = overlay_->adButtonCentre();
                if (button.x >= 0) {
                    script_.tapWorldNow(button);
                }
            }
            return;
        }
        if (alertShown()) {
            if (settled(overlay_, kSettleFrames * 2)) {
                script_.tapWorldNow(overlay_->alertButtonCentre(0));
            }
            return;
        }
        if (GameDialogNode* dialog = shownDialog()) {
            // The game's own questions: "Leave" when the round means to leave, else the first answer.
            GameplayScene* scene = gameplay();
            bool const leave = phase_ == Phase::Leaving && scene != nullptr && scene->objLeaveDialog() == dialog;
            size_t const button = leave && dialog->buttonItems().size() > 1 ? 1 : 0;
            if (settled(dialog, kSettleFrames) && button < dialog->buttonItems().size()) {
                tap(dialog->buttonItems()[button]);
            }
            return;
        }
        if (RewardNotificationNode* shown = shownNotification()) {
            if (settled(shown, kNotificationSettleFrames) && closeItemOf(shown) != nullptr) {
                tap(closeItemOf(shown));
            }
            return;
        }
        if (auto* calendar = top<RewardDailyBonusScene>()) {
            if (settled(calendar, 60)) {
                tap(calendar->objRewardTile());
            }
            return;
        }
        if (auto* wheelScene = top<BonusGamePlayScene>()) {
            BonusGameWheelOfFortuneNode* wheel = wheelScene->objWheelNode();
            eng::MenuItem* spin = wheel != nullptr ? wheel->objSpinItem() : nullptr;
            if (spin != nullptr && spin->isVisible() && spin->isEnabled() && settled(spin, 150)) {
                tap(spin);
            }
            return;
        }
        if (auto* doubleScene = top<DoubleGameScene>()) {
            auto* game = dynamic_cast<DoubleGameCardGuessNode*>(doubleScene->objGameNode());
            if (game == nullptr || !game->isInputEnabled() || !settled(game, kSettleFrames)) {
                return;
            }
            if (!guessed_) {
                tap(game->guessButton(DoubleGameCardGuessNode::kGuessRed));
                guessed_ = true;
            } else {
                tap(game->takeRewardItem()); // the guess was right: one doubling is enough
            }
            return;
        }
        if (auto* menu = top<MainMenuScene>()) {
            decideInMenu(menu);
            return;
        }
        if (machine() != nullptr) {
            decideInGame();
        }
    }

    void decideInMenu(MainMenuScene* menu) {
        if (!settled(menu, kSettleFrames)) {
            return;
        }
        if (phase_ == Phase::Leaving && kind() == Kind::TwoHourBonus &&
            RewardsManager::manager()->shortTimeReward_getTimeUntilReward(
                BottomBarInMainmenuNode::kShortTimeRewardSlot) <= 0) {
            if (auto* bar = dynamic_cast<BottomBarInMainmenuNode*>(menu->objBottomBar())) {
                tap(bar->objCoinsItem());
            }
            return;
        }
        if (phase_ == Phase::Leaving) {
            finishRound(); // the bonus was collected (or there was none to take)
        }
        tap(menu->objPlayItem());
    }

    void decideInGame() {
        PlayerManager* player = PlayerManager::manager();
        bool const rest = machineAtRest();
        BottomBarInGameplayNode* bar = gameplayBar();
        if (!rest || bar == nullptr) {
            seen_ = nullptr;
            return;
        }
        if (player->getFreeSpinsCount() > 0) {
            // A level-up switched auto-spin off during the series: the player plays on by hand.
            if (settled(bar, 240)) {
                tap(bar->objSpinButton());
            }
            return;
        }
        if (!settled(bar, kSettleFrames)) {
            return;
        }
        switch (phase_) {
        case Phase::Start: startRound(bar); return;
        case Phase::Spun:
            if (spinSeen_) {
                finishRound();
            } else {
                tap(bar->objSpinButton()); // the tap came before the machine could take it
            }
            return;
        case Phase::DoubleSpun:
            if (!spinSeen_) {
                tap(bar->objSpinButton());
            } else if (bar->objDoubleWinButton() != nullptr && bar->objDoubleWinButton()->isVisible()) {
                guessed_ = false;
                phase_ = Phase::Doubling;
                tap(bar->objDoubleWinButton());
            } else {
                finishRound();
            }
            return;
        case Phase::Doubling:
            if (guessed_) {
                finishRound();
            } else {
                tap(bar->objDoubleWinButton());
            }
            return;
        case Phase::Leaving: driver_.pressKey(eng::KeyCode::Back); return;
        }
    }

    void startRound(BottomBarInGameplayNode* bar) {
        spinSeen_ = false;
        switch (kind()) {
        case Kind::Plain: phase_ = Phase::Spun; break;
        case Kind::FreeSpins:
            SpinSequenceManager::manager().setNextVerboseSequence(GameplayScreenshots::kThreeScattersGrid);
            phase_ = Phase::Spun;
            break;
        case Kind::Bonus:
            SpinSequenceManager::manager().setNextVerboseSequence(kThreeBonusGrid);
            phase_ = Phase::Spun;
            break;
        case Kind::DoubleUp:
            SpinSequenceManager::manager().setNextVerboseSequence(GameplayScreenshots::kSmallWinGrid);
            phase_ = Phase::DoubleSpun;
            break;
        case Kind::DailyBonus:
            GameClock::advance(24 * 60 * 60 + 60);
            phase_ = Phase::Leaving;
            driver_.pressKey(eng::KeyCode::Back);
            return;
        case Kind::TwoHourBonus:
            GameClock::advance(2 * 60 * 60 + 5);
            phase_ = Phase::Leaving;
            driver_.pressKey(eng::KeyCode::Back);
            return;
        }
        tap(bar->objSpinButton());
    }

    eng::HeadlessDriver& driver_;
    TourScript script_;
    std::string folder_;
    platform::OverlayScreens* overlay_;
    int rounds_;
    size_t cycleStart_;
    int round_ = 0;
    Kind lastKind_ = Kind::Plain;
    Phase phase_ = Phase::Start;
    bool spinSeen_ = false;
    bool guessed_ = false;
    void const* seen_ = nullptr;
    int seenFrames_ = 0;
    int framesSinceRound_ = 0;
    struct Progress {
        int64_t balance = -1;
        int freeSpins = -1;
        int level = -1;
        int spins = 0;
        bool operator==(Progress const&) const = default;
    };
    Progress progress_;
    bool wasSpinning_ = false;
    int spinsStarted_ = 0;
    int framesSinceProgress_ = 0;
    int64_t restBalance_ = -1;
    int restFreeSpins_ = -1;
    int64_t restEntries_ = -1; // the ledger's entries at the last rest (-1 before the first)
};

} // namespace

void prepareAutoplayClock(int64_t seed) {
    GameClock::setFixed(kTourClockStart + ((seed < 0 ? -seed : seed) % kSeedsOfClock) * kDaysPerSeed * 24 * 60 * 60);
}

int runAutoplay(eng::HeadlessDriver& driver, std::string const& folder, platform::OverlayScreens* overlay,
                int64_t seed, int rounds) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    Autoplay autoplay(driver, folder, overlay, seed, rounds);
    return autoplay.run();
}

} // namespace tour
