// Main menu: layout, the daily-bonus offer, the interstitial rule and the exit flow.
#include "scenes/mainmenu/MainMenuScene.h"

#include <cstdlib>

#include "app/bridges/BellwickGateway.h"
#include "app/bridges/NativeAlert.h"
#include "app/sounds/SoundsManager.h"
#include "app/startup/Dim.h"
#include "core/GameplayUI.h"
#include "engine/base/Actions.h"
#include "engine/base/EventDispatcher.h"
#include "engine/sdl/Menu.h"
#include "engine/sdl/Sprite.h"
#include "scenes/SceneManager.h"
#include "scenes/framework/SceneHooks.h"
#include "scenes/gameplay/GameplayScene.h"
#include "scenes/mainmenu/CompletedRoundNotice.h"
#include "scenes/mainmenu/MainMenuPages.h"
#include "scenes/mainmenu/OutOfCoinsNotice.h"
#include "state/RewardsManager.h"
#include "widgets/buttons/GameButtonNode.h"
#include "widgets/mainmenubar/BottomBarInMainmenuNode.h"
#include "widgets/rulesbook/RulesbookBarNode.h"
#include "widgets/topbar/TopBarNode.h"

namespace {

// Not persisted: every process starts its count afresh.
int creations = 0;

// Starts empty, which clickOnExit_doAppExit takes as the order to call std::exit(0).
MainMenuScene::Runner& processExitRunner() {
    static MainMenuScene::Runner runner;
    return runner;
}

} // namespace

void MainMenuScene::setProcessExitRunner(Runner runner) { processExitRunner() = std::move(runner); }
int MainMenuScene::creationCount() { return creations; }
void MainMenuScene::resetCreationCountForTests() { creations = 0; }

// The hooks and the bottom-bar factory must be installed before the screen is created, because
// onCreate asks for a bar of this type. Setting them again for each new menu just replaces them
// with equal ones.
eng::Scene* MainMenuScene::createScene() {
    SceneManager::manager(); // the scene bases need the hooks it installs
    SceneHooks::setBottomBarFactory(kBottomBarTypeMainmenu, [] { return BottomBarInMainmenuNode::create(); });
    // Leaving the game screen comes back here.
    GameplayScene::setLeaveRunner([] { SceneManager::manager()->runSceneMainMenu(); });
    return SceneManager::createScreen<MainMenuScene>();
}

// Builds the menu in one pass: background and bars, the PLAY and PAYTABLE pair, the optional page
// row, then the close button and the decision about an interstitial. The reward checks are left to
// onEnterTransitionDidFinish, when the menu has fully arrived.
void MainMenuScene::onCreate() {
    DummyScene::onCreate();
    // A game played before may have changed the drawing defaults for its machine.
    GameplayUI::initDefaults(true);

    background_ = createBackground(this, kZOrderBackground, "back-main.jpg", eng::Size());
    createTopBar(this, this, kZOrderTopBar);
    createBottomBar(kBottomBarTypeMainmenu, this, this, kZOrderBottomBar);
    // The links exist only on the main-menu bar, so a missing bar or one of another type is left
    // without them.
    if (auto* bar = dynamic_cast<BottomBarInMainmenuNode*>(objBottomBar())) {
        BottomBarInMainmenuNode::Links links;
        links.exit = [this] { clickOnExit(); };
        links.playRewardedVideo = [](std::function<void(bool)> const& done) {
            SceneManager::manager()->runSceneRewardedVideoPlayer(done);
        };
        bar->setLinks(std::move(links));
    }
    if (objTopBar() != nullptr) {
        objTopBar()->showJackpotBar();
    }

    playItem_ = eng::MenuItemSprite::create(GameButtonNode::create("PLAY", 0),
                                            [this](eng::MenuItem*) { clickOnStartGame(); });
    paytableItem_ = eng::MenuItemSprite::create(GameButtonNode::create("PAYTABLE", 0),
                                                [this](eng::MenuItem*) { clickOnPaytable(); });
    eng::Menu* menu = eng::Menu::createWithItems(playItem_, paytableItem_);
    menu->alignItemsHorizontallyWithPadding(0);
    eng::Vec2 const centre = Dim::getSpriteCenter(this);
    addChild(menu);
    // The game's other pages in a row below, when it has any.
    std::vector<eng::MenuItem*> pages;
    for (MainMenuPage const& page : MainMenuPages::shown()) {
        // `open` is copied into the button's handler, so the button keeps working if the page is
        // later removed or replaced in MainMenuPages. An entry without `open` only plays the
        // click.
        auto* item = eng::MenuItemSprite::create(GameButtonNode::create(page.title, 0),
                                                 [this, open = page.open](eng::MenuItem*) {
                                                     SoundsManager::fxPlayButtonClick();
                                                     if (open) {
                                                         open(*this);
                                                     }
                                                 });
        item->setScale(kPageButtonScale);
        pages.push_back(item);
        pageItems_.push_back(item);
    }
    // Without pages the pair sits in the exact centre. With pages it moves up by 30 and the row
    // goes to 30 - 100 = -70, which is 70 below the centre, so the two rows are always 100 apart.
    if (pages.empty()) {
        menu->setPosition(centre);
    } else {
        menu->setPosition(centre.x, centre.y + kPageRowLift);
        eng::Menu* row = eng::Menu::create(pages);
        row->alignItemsHorizontallyWithPadding(kPageRowPadding);
        row->setPosition(centre.x, centre.y + kPageRowLift - kPageRowDrop);
        addChild(row);
    }

    if (objTopBar() != nullptr) {
        objTopBar()->closeButton_show([this] { clickOnExit(); });
    }

    // The first menu comes from the loader; every later one is a return from a game,
    // except that a player who just ran out of coins hears about the free coins instead.
    outOfCoins_ = GameplayScene::takeLeftOutOfCoins();
    // `creations` still counts only the earlier menus here, since it is raised further down: 0 for
    // the first menu, 1 for the second. A menu that skips the advertisement because of outOfCoins_
    // is counted all the same.
    if (creations > 0 && !outOfCoins_) {
        BellwickGateway* ads = BellwickGateway::gateway();
        // The second request is a fallback, made only when the first reports that it showed
        // nothing.
        if (!ads->interstitial_showAd_partnerVerbose()) {
            ads->interstitial_showAd(true);
        }
    }
    ++creations;
    SoundsManager::stopAllEffects();
}

void MainMenuScene::onEnter() {
    DummyScene::onEnter();
    BellwickGateway::gateway()->logAppView("Menu");
}

// Runs after every entering transition, so also when a scene pushed over the menu is popped. The
// flag is cleared before the notice starts, which keeps one menu from starting it twice, while the
// bonus check is scheduled again each time.
void MainMenuScene::onEnterTransitionDidFinish() {
    DummyScene::onEnterTransitionDidFinish();
    if (outOfCoins_) {
        outOfCoins_ = false;
        OutOfCoinsNotice::start(this, dynamic_cast<BottomBarInMainmenuNode*>(objBottomBar()));
    }
    runAction(eng::Sequence::create(eng::DelayTime::create(kBonusCheckDelay),
                                    eng::Callback::create([this] { postponeProcessBonusActions(); })));
}

// Shows one thing at a time. If there is a start-up notice, the method stops there and is called
// again when the notice closes; by then the notice has been taken, so the second pass goes on to
// the daily bonus. Without this order the bonus scene could cover the notice.
void MainMenuScene::postponeProcessBonusActions() {
    // What start-up completed of the last game's round is told first, once.
    if (CompletedRoundNotice::presentIfAny(this, [this] { postponeProcessBonusActions(); })) {
        return;
    }
    if (RewardsManager::manager()->dailyReward_isRewardAllowToday()) {
        SceneManager::manager()->runSceneRewardDailyBonus();
        SoundsManager::fxPlayDoRewardDaily();
    }
}

void MainMenuScene::clickOnStartGame() {
    SceneManager::manager()->runSceneGameplay();
    SoundsManager::fxPlayButtonClick();
}

// Opens the rules book 40 below the centre of the menu. Its z-order of 10000 puts it above both
// bars and above the out-of-coins dialog at 9000.
void MainMenuScene::clickOnPaytable() {
    RulesbookBarNode* book = RulesbookBarNode::create();
    book->initialize(this, 1);
    eng::Vec2 const centre = Dim::getSpriteCenter(this);
    book->setPosition(centre.x, centre.y - 40);
    book->openWithAnimation();
    addChild(book, kZOrderRulesbook);
}

// Searches the children instead of keeping a pointer, so a book that has been removed cannot leave
// a stale one behind. Returns null when no book is open.
RulesbookBarNode* MainMenuScene::objRulesbook() const {
    for (eng::Node* child : children()) {
        if (auto* book = dynamic_cast<RulesbookBarNode*>(child)) {
            return book;
        }
    }
    return nullptr;
}

void MainMenuScene::clickOnExit() {
    eng::WeakRef<MainMenuScene> self(this);
    trevok::NativeAlert::showWithCallback("Zizoz Avid!", "Try the Wheel of Fortune!", "No", "YES", "", kExitAlertTag,
                                          [self](int tag, int button) {
                                              // The answer may come after the menu has gone.
                                              if (MainMenuScene* menu = self.get()) {
                                                  menu->clickOnExit_alertClickButton(tag, button);
                                              }
                                          });
}

// Acts on the answer 0.1 s later, through an action on the menu itself. A button value of -1
// ("No") leaves the game and 1 ("YES") opens the wheel; with another value, such as 0, the menu
// simply stays. The tag is not looked at, since this menu's only alert uses kExitAlertTag.
void MainMenuScene::clickOnExit_alertClickButton(int, int button) {
    runAction(eng::Sequence::create(eng::DelayTime::create(kAlertAnswerDelay), eng::Callback::create([this, button] {
                                        if (button == -1) {
                                            clickOnExit_doAppExit();
                                        } else if (button == 1) {
                                            clickOnExit_doShowWheelOfFortune();
                                        }
                                    })));
}

void MainMenuScene::clickOnExit_doShowWheelOfFortune() {
    // The wheel played outside a machine: no model, one round.
    SceneManager::manager()->runSceneBonusGamePlay(nullptr, 1);
    SoundsManager::fxPlayButtonClick();
}

// Leaves at once when no exit advertisement may be shown, otherwise through the goodbye scene.
// std::exit does not return, but an installed runner may, and the early return then keeps the
// goodbye scene from opening after it.
void MainMenuScene::clickOnExit_doAppExit() {
    if (!BellwickGateway::gateway()->interAppExit_isAllowToShowAds()) {
        if (processExitRunner()) {
            processExitRunner()();
        } else {
            std::exit(0);
        }
        return;
    }
    SceneManager::manager()->runSceneAppExit();
    SoundsManager::fxPlayButtonClick();
}
