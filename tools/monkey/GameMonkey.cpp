// The monkey's events, its watch over the coin ledger and its report.
#include "tools/monkey/GameMonkey.h"

#include <cinttypes>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "core/GameClock.h"
#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/base/Scene.h"
#include "engine/sdl/HeadlessDriver.h"
#include "engine/sdl/Menu.h"
#include "platform/OverlayScreens.h"
#include "scenes/SceneManager.h"
#include "scenes/exit/AppExitScene.h"
#include "scenes/mainmenu/MainMenuScene.h"
#include "state/CoinKeeper.h"
#include "state/CoinLedger.h"
#include "state/PlayerManager.h"
#include "state/ProgressReset.h"

namespace monkey {
namespace {

// Plays random input on a running game and checks that its coin accounts hold. run() throws the
// events; oneEvent() picks one and then runs some frames. The watching hangs on frame(): after its
// driver step it notes the screen, reads new ledger entries and restarts a game that has ended. A
// failed check does not stop the run but adds a line to problems_, and that list decides the
// answer at the end. Ledger totals cover the current save alone, since a progress reset clears
// them.
constexpr float kFrame = 1.0f / 60.0f;

// Warnings random play may rightly cause; any other one fails the run.
// (None so far: every warning the monkey met was a fault and was mended.)
constexpr char const* kExpectedWarnings[] = {
    "",
};

bool isExpected(std::string const& line) {
    for (char const* expected : kExpectedWarnings) {
        // An empty pattern would be found in every line and so excuse every warning, hence the
        // test for it before the search.
        if (*expected != '\0' && line.find(expected) != std::string::npos) {
            return true;
        }
    }
    return false;
}

// What takes taps in a visible branch: enabled menu items and nodes with a touch
// listener of their own that are smaller than the screen (the screen-wide ones are
// what a tap anywhere finds).
void collectItems(eng::Node* node, std::vector<eng::Node*>& out) {
    // A hidden node takes its whole subtree with it, so visible children of a hidden parent are
    // not offered either.
    if (!node->isVisible()) {
        return;
    }
    auto* item = dynamic_cast<eng::MenuItem*>(node);
    eng::Size const size = node->contentSize();
    eng::Size const frame = eng::Director::instance().frameSize();
    // Small means under half the frame's area: on a 1000 by 600 frame the limit is 300000, so a
    // 600 by 400 node counts and an 800 by 500 one does not. A node without a size is left out.
    bool const small = size.width > 0 && size.height > 0 && size.width * size.height < frame.width * frame.height * 0.5f;
    // A menu item is judged by its enabled state alone, whatever its size; the listener and size
    // tests are for other nodes. Children are searched in either case.
    if (item != nullptr ? item->isEnabled() : (node->hasListeners() && small)) {
        out.push_back(node);
    }
    for (eng::Node* child : node->children()) {
        collectItems(child, out);
    }
}

// One run's input, counters and ledger books. The seed fixes the monkey's sequence of random
// numbers, but which button a number picks also depends on what the game shows at that moment.
class Monkey {
public:
    Monkey(eng::HeadlessDriver& driver, platform::OverlayScreens* overlay, MonkeyOptions const& options)
        : driver_(driver), overlay_(overlay), options_(options), random_(options.seed) {}

    int run(std::string const& folder);

private:
    // --- Input ---
    void oneEvent();
    void tapWorld(eng::Vec2 world) { driver_.tap(scenePoint(world)); }
    // Taps go to the driver in the running scene's own coordinates, so world points are converted
    // here first. Without a scene the point passes unchanged.
    eng::Vec2 scenePoint(eng::Vec2 world) const {
        eng::Scene* scene = eng::Director::instance().runningScene();
        return scene != nullptr ? scene->convertToNodeSpace(world) : world;
    }
    eng::Vec2 randomScenePoint() {
        eng::Size const size = eng::Director::instance().frameSize();
        return scenePoint(eng::Vec2(uniform(0.0f, size.width), uniform(0.0f, size.height)));
    }
    bool tapAButton();
    bool tapThePlatform();
    void holdKey(eng::KeyCode key, int frames);

    // --- Time ---
    void frames(int count);
    void frame();

    // --- Watching ---
    void watchLedger();
    void restartIfTheGameEnded();
    void noteScene();

    // Answers 0 to n - 1. The range needs n to be at least 1, which is why tapAButton() leaves
    // before calling it with an empty list.
    int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }
    float uniform(float from, float to) { return std::uniform_real_distribution<float>(from, to)(random_); }

    eng::HeadlessDriver& driver_;
    platform::OverlayScreens* overlay_;
    MonkeyOptions options_;
    std::mt19937_64 random_;

    int frames_ = 0;
    int drawnFrames_ = 0;
    int restarts_ = 0;
    // Frames in a row on the goodbye screen with no ad over it; one other frame sets it back to 0.
    int goodbyeFrames_ = 0;
    std::map<std::string, int> eventsByKind_;
    std::map<std::string, int> framesByScene_;

    // Ledger watch.
    int64_t ledgerSeen_ = 0; // entries ever written, as far as the monkey has read
    // False until the first entry of the current books is read. While it is false, startBalance_
    // and lastBalance_ mean nothing and are not compared.
    bool haveStart_ = false;
    int64_t startBalance_ = 0;
    int resetsSeen_ = 0;
    // Balance of the newest entry read, which the next entry must continue from.
    int64_t lastBalance_ = 0;
    int64_t credits_ = 0;
    int64_t debits_ = 0;
    std::map<std::string, int> entriesByKind_;
    std::vector<std::string> problems_;
};

// Set by the exit runner or by the goodbye countdown and cleared by restartIfTheGameEnded(). The
// flag puts the restart off to the end of a frame, after the driver's step has returned, instead
// of running it inside the game's own exit call.
bool gameEnded = false;

void Monkey::frame() {
    eng::Director& director = eng::Director::instance();
    // Drawing is most of a frame's cost: one frame in 50 is drawn, so the renderer is played too.
    bool const draw = frames_ % 50 == 0;
    // Kept so that it can be put back after an undrawn step; the director has no renderer only
    // while the driver steps.
    eng::Renderer* renderer = director.renderer();
    if (!draw) {
        director.setRenderer(nullptr);
    }
    driver_.step(1, kFrame);
    if (!draw) {
        director.setRenderer(renderer);
    } else {
        ++drawnFrames_;
    }
    // Sixty frames of 1/60 second make one second, so the game clock keeps pace with the stepped
    // frames. The clock events in oneEvent() come on top of this.
    if (++frames_ % 60 == 0) {
        GameClock::advance(1);
    }
    noteScene();
    // Read before a possible restart, because the restart settles coins and may write entries that
    // belong to the next reading.
    watchLedger();
    restartIfTheGameEnded();
}

void Monkey::frames(int count) {
    for (int i = 0; i < count; ++i) {
        frame();
    }
}

void Monkey::noteScene() {
    eng::Scene* scene = eng::Director::instance().runningScene();
    if (scene == nullptr || scene->children().empty()) {
        return;
    }
    eng::Node* layer = scene->children().front();
    // Dereferencing gives the layer's actual class, not eng::Node. The text of the name depends on
    // the compiler and may be mangled in the report.
    char const* name = typeid(*layer).name();
    ++framesByScene_[name];
}

// The goodbye screen ends the process in the real game; here the next launch starts at once.
void Monkey::restartIfTheGameEnded() {
    // After the goodbye screen and its ad the host would end the process.
    eng::Scene* scene = eng::Director::instance().runningScene();
    // The emptiness test must come before front(), which has no valid result on an empty list. A
    // shown ad makes this false, so the countdown starts afresh once the ad is gone.
    bool const goodbye = scene != nullptr && !scene->children().empty() &&
                         dynamic_cast<AppExitScene*>(scene->children().front()) != nullptr &&
                         (overlay_ == nullptr || !overlay_->isAdScreenShown());
    goodbyeFrames_ = goodbye ? goodbyeFrames_ + 1 : 0;
    // 180 frames are three seconds of unbroken goodbye screen.
    if (goodbyeFrames_ >= 180) {
        gameEnded = true;
    }
    if (!gameEnded) {
        return;
    }
    goodbyeFrames_ = 0;
    gameEnded = false;
    ++restarts_;
    CoinKeeper::settle(); // what the next start-up does before anything shows
    SceneManager::manager()->runSceneLoader();
}

void Monkey::watchLedger() {
    // "Reset progress" starts a new game in a new save (the old one is kept as a copy): new books.
    if (ProgressReset::completedResets() != resetsSeen_) {
        resetsSeen_ = ProgressReset::completedResets();
        ++eventsByKind_["progress reset (new books)"];
        haveStart_ = false;
        ledgerSeen_ = 0;
        credits_ = 0;
        debits_ = 0;
    }
    int64_t const count = CoinLedger::count();
    if (count > ledgerSeen_) {
        int64_t const fresh = count - ledgerSeen_;
        if (fresh > CoinLedger::kCapacity) {
            problems_.push_back("more than " + std::to_string(CoinLedger::kCapacity) + " ledger entries came in one frame");
        }
        // At most kCapacity entries are asked for, even when more came in; the surplus has already
        // been reported as a problem.
        std::vector<CoinLedgerEntry> newest = CoinLedger::newestFirst(static_cast<int>(std::min<int64_t>(fresh, CoinLedger::kCapacity)));
        // The list comes newest first, so it is walked backwards: each entry must be checked
        // against the one written just before it.
        for (auto entry = newest.rbegin(); entry != newest.rend(); ++entry) {
            // The balance before the entry, worked back from its result: a balance of 950 after a
            // stake of 100 and a win of 50 means 1000 before.
            int64_t const before = entry->balance + entry->stake - entry->win;
            if (!haveStart_) {
                haveStart_ = true;
                startBalance_ = before;
            } else if (before != lastBalance_) {
                char text[256];
                std::snprintf(text, sizeof text,
                              "ledger entry %" PRId64 " (%s): balance %" PRId64 " does not follow from %" PRId64
                              " - %" PRId64 " + %" PRId64,
                              entry->number, CoinLedger::kindName(entry->kind), entry->balance, lastBalance_,
                              entry->stake, entry->win);
                problems_.push_back(text);
            }
            // Goes on from the entry's own balance even after a mismatch, so one break in the
            // chain gives one problem and not one for every later entry.
            lastBalance_ = entry->balance;
            credits_ += entry->win;
            debits_ += entry->stake;
            ++entriesByKind_[CoinLedger::kindName(entry->kind)];
        }
        ledgerSeen_ = count;
    }
    // Between two entries the coins the save owes and holds must add up to the newest one.
    if (haveStart_ && frames_ % 10 == 0) {
        int64_t const settled = CoinKeeper::settledBalance().getAmount();
        if (settled != lastBalance_ && problems_.size() < 20) {
            problems_.push_back("frame " + std::to_string(frames_) + ": the settled balance " +
                                std::to_string(settled) + " is not the newest ledger balance " +
                                std::to_string(lastBalance_) + " (coins moved without an entry)");
        }
    }
}

bool Monkey::tapAButton() {
    eng::Scene* scene = eng::Director::instance().runningScene();
    if (scene == nullptr) {
        return false;
    }
    // Collected anew for each tap, because the last event may have changed the screen and the node
    // pointers are good only for the present moment.
    std::vector<eng::Node*> items;
    collectItems(scene, items);
    if (items.empty()) {
        return false;
    }
    eng::Node* item = items[static_cast<size_t>(below(static_cast<int>(items.size())))];
    eng::Size const size = item->contentSize();
    // Somewhere on the button, not always its middle.
    eng::Vec2 const world =
        item->convertToWorldSpace(eng::Vec2(size.width * uniform(0.1f, 0.9f), size.height * uniform(0.1f, 0.9f)));
    tapWorld(world);
    return true;
}

// The platform's own screens (dialogs, ads) lie over the scene: their buttons.
bool Monkey::tapThePlatform() {
    if (overlay_ == nullptr) {
        return false;
    }
    if (overlay_->isAdScreenShown()) {
        eng::Vec2 const button = overlay_->adButtonCentre();
        // A negative x is taken to mean that there is no button to tap. The ad is tried first, and
        // without a button there the dialog gets its turn.
        if (button.x >= 0) {
            tapWorld(button);
            return true;
        }
    }
    if (overlay_->isAlertShown()) {
        eng::Vec2 const button = overlay_->alertButtonCentre(static_cast<size_t>(below(2)));
        if (button.x >= 0) {
            tapWorld(button);
            return true;
        }
    }
    return false;
}

// The frames run between press and release, so the game sees the key held, and all of frame()'s
// checks go on meanwhile.
void Monkey::holdKey(eng::KeyCode key, int count) {
    eng::Director::instance().handleKeyPressed(key);
    frames(count);
    eng::Director::instance().handleKeyReleased(key);
}

void Monkey::oneEvent() {
    // Each limit below is a running total out of 100, so an event's share is the gap to the limit
    // before it: 34 for buttons, 52 - 34 = 18 for taps anywhere, 1 for a day on the clock.
    // Changing one limit also changes the share of the next branch.
    int const roll = below(100);
    if (roll < 34) {
        // The tap happens while the counter's key is being chosen. An event that found nothing to
        // tap is counted under its own name and still uses up one of the run's events.
        ++eventsByKind_[tapAButton() ? "tap a button" : "tap a button (none shown)"];
    } else if (roll < 52) {
        ++eventsByKind_["tap anywhere"];
        driver_.tap(randomScenePoint());
    } else if (roll < 60) {
        ++eventsByKind_[tapThePlatform() ? "tap a dialog or ad button" : "tap a dialog or ad button (none shown)"];
    } else if (roll < 68) {
        ++eventsByKind_["swipe"];
        eng::Vec2 const from = randomScenePoint();
        // Mostly downwards, as a spin's swipe is.
        eng::Vec2 const to(from.x + uniform(-80.0f, 80.0f), from.y - uniform(-60.0f, 320.0f));
        // The swipe's frames are undrawn, as the monkey's other frames are between its drawn ones.
        eng::Director& director = eng::Director::instance();
        eng::Renderer* renderer = director.renderer();
        director.setRenderer(nullptr);
        driver_.swipe(from, to, 1 + below(8));
        director.setRenderer(renderer);
    } else if (roll < 75) {
        ++eventsByKind_["hold"];
        eng::Vec2 const at = randomScenePoint();
        driver_.touchDown(at);
        // From 5 to 94 frames, so some holds stay under the half second of 30 frames and others
        // pass it.
        frames(5 + below(90)); // the spin button's hold starts auto-spin at half a second
        driver_.touchUp(at);
    } else if (roll < 84) {
        ++eventsByKind_["Space"];
        if (below(4) == 0) {
            holdKey(eng::KeyCode::Space, 20 + below(60));
        } else {
            driver_.pressKey(eng::KeyCode::Space);
        }
    } else if (roll < 91) {
        ++eventsByKind_["Escape"];
        driver_.pressKey(eng::KeyCode::Back);
    } else if (roll < 94) {
        ++eventsByKind_["Enter"];
        driver_.pressKey(eng::KeyCode::Enter);
    } else if (roll < 97) {
        ++eventsByKind_["clock minutes on"];
        GameClock::advance(60 * (1 + below(40)));
    } else if (roll < 98) {
        ++eventsByKind_["clock a day on"];
        GameClock::advance(86400 + below(7200));
    } else {
        ++eventsByKind_["let the game run"];
        frames(60 + below(300));
    }
    // Mostly quick play, now and then a pause that lets animations and ads finish.
    frames(below(10) == 0 ? 30 + below(120) : 1 + below(12));
}

int Monkey::run(std::string const& folder) {
    // Warnings are counted; every log line still reaches standard error.
    int warnings = 0;
    std::vector<std::string> unexpected;
    // The sink refers to the two locals above, so it must be taken off again before run() returns.
    // The list stops at 20 lines while the counter goes on.
    eng::setLogSink([&](std::string const& line) {
        std::fprintf(stderr, "%s\n", line.c_str());
        if (line.find("WARNING") != std::string::npos || line.find("CRASH") != std::string::npos) {
            ++warnings;
            if (!isExpected(line) && unexpected.size() < 20) {
                unexpected.push_back(line);
            }
        }
    });
    MainMenuScene::setProcessExitRunner([] { gameEnded = true; });

    for (int i = 0; i < options_.events; ++i) {
        oneEvent();
        if ((i + 1) % 1000 == 0) {
            std::fprintf(stderr, "MONKEY: %d of %d events, %d frames, %" PRId64 " ledger entries\n", i + 1,
                         options_.events, frames_, ledgerSeen_);
        }
    }
    frames(600); // whatever runs settles
    // Settling may write entries after the last frame has been watched, so the ledger is read once
    // more before the stored balance is compared.
    CoinKeeper::settle();
    watchLedger();

    int64_t const stored = PlayerManager::manager()->getCoinsAmount().getAmount();
    // If every entry followed from the one before, this sum equals the newest balance: start 1000,
    // credits 300 and debits 450 give 850.
    int64_t const expected = startBalance_ + credits_ - debits_;
    if (haveStart_ && stored != expected) {
        problems_.push_back("stored balance " + std::to_string(stored) + " is not start " +
                            std::to_string(startBalance_) + " + credits " + std::to_string(credits_) + " - debits " +
                            std::to_string(debits_) + " = " + std::to_string(expected));
    }
    // A run without a single entry in its books has checked nothing, so it counts as failed.
    if (!haveStart_) {
        problems_.push_back("no coin moved in the whole run: the monkey never reached the game");
    }
    // Added after the balance checks, so that warnings logged during the final settling fail the
    // run too.
    for (std::string const& line : unexpected) {
        problems_.push_back("unexpected warning: " + line);
    }
    eng::setLogSink({});

    std::string report;
    auto add = [&report](std::string const& line) { report += line + "\n"; };
    add("seed " + std::to_string(options_.seed) + ", " + std::to_string(options_.events) + " events, " +
        std::to_string(frames_) + " frames (" + std::to_string(drawnFrames_) + " drawn), " +
        std::to_string(restarts_) + " restarts after the goodbye screen");
    add("balance: start " + std::to_string(startBalance_) + ", credits " + std::to_string(credits_) + ", debits " +
        std::to_string(debits_) + ", stored " + std::to_string(stored));
    add("ledger entries: " + std::to_string(ledgerSeen_));
    for (auto const& [kind, n] : entriesByKind_) {
        add("  " + kind + ": " + std::to_string(n));
    }
    add("events:");
    for (auto const& [kind, n] : eventsByKind_) {
        add("  " + kind + ": " + std::to_string(n));
    }
    add("frames by screen:");
    for (auto const& [scene, n] : framesByScene_) {
        add("  " + scene + ": " + std::to_string(n));
    }
    add("warnings: " + std::to_string(warnings) + " (" + std::to_string(unexpected.size()) + " unexpected)");
    add("problems: " + std::to_string(problems_.size()));
    for (std::string const& problem : problems_) {
        add("  " + problem);
    }
    std::fprintf(stderr, "MONKEY REPORT\n%s", report.c_str());
    std::ofstream(std::filesystem::path(folder) / "monkey.txt") << report;
    return problems_.empty() ? 0 : 1;
}

} // namespace

int runGameMonkey(eng::HeadlessDriver& driver, std::string const& folder, platform::OverlayScreens* overlay,
                  MonkeyOptions const& options) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    Monkey monkey(driver, overlay, options);
    return monkey.run(folder);
}

} // namespace monkey
