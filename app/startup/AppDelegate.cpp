// Start-up sequence, lifecycle and the headless screenshot run.
#include "app/startup/AppDelegate.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "app/bridges/BellwickGateway.h"
#include "app/bridges/NativeAlert.h"
#include "app/sounds/EngineSoundsAudio.h"
#include "app/sounds/SoundsManager.h"
#include "app/startup/Dim.h"
#include "app/startup/StoreAlerts.h"
#include "core/Helper.h"
#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/base/SettingsStore.h"
#include "engine/base/SettingsStorePaths.h"
#include "engine/base/SettingsStoreSqlite.h"
#include "engine/sdl/FileUtils.h"
#include "engine/sdl/HeadlessDriver.h"
#include "engine/sdl/TextureArchive.h"
#include "platform/DesktopPlatform.h"
#include "platform/OverlayScreens.h"
#ifdef __EMSCRIPTEN__
#include "platform/WebPage.h"
#endif
#include "state/CoinKeeper.h"
#include "state/PlayStats.h"
#include "state/PlayerManager.h"
#include "state/UserVarsManager.h"

namespace {

// Starts the game, ends it and decides what happens to changes that cannot be saved. openSettings
// picks the store that later steps read; applicationDidFinishLaunching then prepares random
// numbers, textures, platform and audio before the first scene runs. At the end applicationMayEnd
// saves and may hold the ending back with a question, and applicationWillTerminate saves what is
// left and takes the overlay down. The flags askingToEnd_ and endSaved_ carry what was decided
// from one of these calls to the next. runGame picks the engine's own loop or a headless
// screenshot run, which calls start and end itself.
constexpr char kOverlayFont[] = "font1.fnt";
constexpr char kWindowTitle[] = "Slotgame";
constexpr int kUnsavedAlertTag = 1301;

} // namespace

AppDelegate::AppDelegate(StartupOptions options, AppDelegateHooks hooks)
    : options_(std::move(options)), hooks_(std::move(hooks)) {}

AppDelegate::~AppDelegate() {
    // The sound manager only borrows audio_, which is destroyed after this body, so the pointer is
    // taken back first.
    SoundsManager::setAudio(nullptr);
}

void AppDelegate::openSettings(std::string const& dataDir) {
    // Set before the path is asked for, so that the path can follow it.
    eng::setDataDirOverride(dataDir);
    std::string path = eng::settingsFilePath();
    eng::setSettingsStore(eng::openSettingsStoreFile(path));
    // Has to come after the new store is installed; run earlier, the reset would still meet the
    // old one.
    UserVarsManager::manager()->resetForNewStore();
    eng::log("STORE: settings in %s", path.c_str());
    // The game keeps what it owes in the save; a round a closed game left unfinished is paid now.
    CoinKeeper::setEnabled(true);
    CoinKeeper::Settlement const settled = CoinKeeper::settleAtStart();
    if (settled.anything()) {
        // Both texts are filled from the same two amounts, so each must keep two %lld in this
        // order.
        eng::log(isSaveUpToDate()
                     ? "STORE: the last round was completed: %lld coins paid, %lld coins of a double-up given back"
                     : "STORE: the last round was completed in this game only (%lld coins, %lld coins of a double-up "
                       "given back): the save cannot be written and still owes them",
                 static_cast<long long>(settled.coins.getAmount()),
                 static_cast<long long>(settled.doubleUpReturned.getAmount()));
    }
}

bool AppDelegate::isSaveUpToDate() {
    auto const* file = dynamic_cast<eng::SqliteSettingsStore const*>(&eng::settingsStore());
    // A store that is not an SQLite file has nothing to wait for and counts as up to date. For a
    // file all four conditions must hold, so a single unsaved value is enough for false.
    return file == nullptr ||
           (file->isWritable() && file->isReadable() && !file->mustReload() && file->unsavedCount() == 0);
}

void AppDelegate::reloadFromSave() {
    auto* file = dynamic_cast<eng::SqliteSettingsStore*>(&eng::settingsStore());
    // Does nothing unless the file store asks for a reload, so a needless call cannot throw the
    // player out of the current scene.
    if (file == nullptr || !file->mustReload()) {
        return;
    }
    eng::log("STORE: the game reads its values from %s again and starts over from them", file->path().c_str());
    file->reloadDone();
    UserVarsManager::manager()->resetForNewStore();
    PlayerManager::manager()->resetForNewStore();
    PlayStats::startSession();
    CoinKeeper::settleAtStart();
    // The scene comes last, so it is built from the values just read again and after the
    // settlement.
    if (hooks_.runFirstScene) {
        hooks_.runFirstScene();
    }
}

bool AppDelegate::applicationDidFinishLaunching() {
    // Comes first so that random numbers drawn by any later step, the first scene included, follow
    // the seed.
    seedRandomNumbers();
    handTextureKeyToEngine();
    setWindowTitle(kWindowTitle);
    eng::Director::instance().setAnimationInterval(1.0 / 60.0);
    Dim::init();

    installPlatform();
    // Set before start(), so an alert raised there already finds it. It captures this object,
    // which is why applicationWillTerminate replaces it with an empty one.
    StoreAlerts::setReloadGame([this] { reloadFromSave(); });
    StoreAlerts::start();
    // The output is in place before the first scene, which may already play sounds.
    audio_ = std::make_unique<EngineSoundsAudio>();
    SoundsManager::setAudio(audio_.get());

    if (hooks_.runFirstScene) {
        hooks_.runFirstScene();
    }
    return true;
}

void AppDelegate::seedRandomNumbers() const {
    // Tests whether a seed was given, not its value, so a seed of 0 is used like any other.
    if (options_.seed) {
        srand48(static_cast<long>(*options_.seed));
        eng::log("START: random numbers seeded with %lld", static_cast<long long>(*options_.seed));
    } else {
        trevok::Helper::initRandSeeds();
    }
}

void AppDelegate::handTextureKeyToEngine() const {
    eng::TextureArchive::setKeyPart(0, SLOTGAME_TEXTURE_KEY_0);
    eng::TextureArchive::setKeyPart(1, SLOTGAME_TEXTURE_KEY_1);
    eng::TextureArchive::setKeyPart(2, SLOTGAME_TEXTURE_KEY_2);
    eng::TextureArchive::setKeyPart(3, SLOTGAME_TEXTURE_KEY_3);
}

void AppDelegate::installPlatform() {
    overlay_ = std::make_unique<platform::OverlayScreens>(kOverlayFont);
    overlay_->install();
    // The game's dialog art and its house advertisements (drawn by the asset generator).
    overlay_->setLook({"basic/dialog-panel.png", "basic/button-std.png", {"house-ad-wheel.jpg", "house-ad-daily.jpg"}});

    platform::DesktopPlatformOptions options;
    options.ads = platform::resolveAdsMode(options_.ads);
    options.adsTiming.interstitialEvery = platform::resolveInterstitialEvery();
    // The host's notices go back through the game's exported native functions.
    options.rewardedVideoEnded = [](bool watched) {
        if (watched) {
            Java_com_trevok_BellwickNative_AdRewardedVideo_didCompleteRewardedVideo();
        } else {
            Java_com_trevok_BellwickNative_AdRewardedVideo_didFailedRewardedVideo();
        }
    };
    options.alertDismissed = [](std::string const& alertId, int code) {
        Java_com_trevok_TrevokLibrary_NativeAlert_alertDidDismiss(alertId.c_str(), code);
    };
    options.exitApplication = [this] { quit(); };
#ifdef __EMSCRIPTEN__
    options.spawner = platform::web::newTabSpawner(); // links open in a new tab of the browser
#endif
    // Overlay and platform need each other: the platform gets the overlay's pointer here, and the
    // overlay gets the platform on the next line. The overlay therefore has to exist first.
    platform::DesktopPlatform& desktop = platform::registerDesktopPlatform(options, overlay_.get());
    overlay_->attach(&desktop);
#ifdef __EMSCRIPTEN__
    platform::web::installPage();
#endif
    eng::log("START: assets in %s", eng::FileUtils::instance().assetRoot().c_str());
    eng::log("START: ads %s", options.ads == platform::AdsMode::Simulated ? "simulated" : "off");
}

void AppDelegate::applicationDidEnterBackground() {
    // A hook may be left unset, so each one is tested before it is called.
    if (hooks_.saveJackpot) {
        hooks_.saveJackpot();
    }
    eng::Director::instance().stopAnimation();
}

void AppDelegate::applicationWillEnterForeground() { eng::Director::instance().startAnimation(); }

void AppDelegate::applicationWillTerminate() {
    if (endSaved_) {
        commitChanges(); // the player's end saved everything already: only what changed since
    } else {
        saveForExit();
    }
#ifdef __EMSCRIPTEN__
    platform::web::endPage();
#endif
    StoreAlerts::stop();
    StoreAlerts::setReloadGame({});
    // The overlay's labels hold textures of the frame's renderer: let go of them
    // before the engine shuts the renderer down.
    if (platform::DesktopPlatform* desktop = platform::desktopPlatform()) {
        // Also takes the overlay's pointer away from the platform, which would otherwise keep it
        // after the reset below.
        desktop->setScreens(nullptr);
    }
    overlay_.reset();
}

bool AppDelegate::applicationMayEnd() {
    // A further request to end while the dialog is open is refused, so a second dialog never opens
    // on top of the first.
    if (askingToEnd_) {
        return false; // the player is being asked already
    }
    saveForExit();
    auto const* file = dynamic_cast<eng::SqliteSettingsStore const*>(&eng::settingsStore());
    // The count is read after saveForExit, so whatever it still holds is what the save failed to
    // write. A store that is no file ends at once.
    if (file == nullptr || file->unsavedCount() == 0) {
        endSaved_ = true; // the ending saves no second time
        return true;
    }
    // endSaved_ stays false on this way out, so applicationWillTerminate tries the full save once
    // more.
    if (overlay_ == nullptr || platform::desktopPlatform() == nullptr) {
        return true; // no dialog to ask in: the end as ever, the store logs what it could not save
    }
    eng::log("STORE: %zu changed values could not be saved; the game asks before it ends", file->unsavedCount());
    StoreAlerts::Alert const alert = StoreAlerts::unsavedAtEnd(file->path());
    // Raised before the dialog is shown: if the answer came back at once, raising it afterwards
    // would leave it set and block every later end.
    askingToEnd_ = true;
    // Enter tries again; leaving without the changes is only ever a click; Escape plays on.
    trevok::NativeAlert::showWithCallback(alert.title, alert.message, "Quit anyway", "Try again", "", kUnsavedAlertTag,
                                          [this](int, int button) {
                                              // Cleared before anything else, because quit() may
                                              // lead back to applicationMayEnd, which refuses
                                              // while the flag is set.
                                              askingToEnd_ = false;
                                              // Here 1 is "Try again" and -1 is "Quit anyway"; any
                                              // other answer matches neither branch and the game
                                              // goes on.
                                              if (button == 1) {
                                                  quit(); // saves again and ends once that works
                                              } else if (button == -1) {
                                                  eng::log("STORE: the player ends the game without the changes");
                                                  quitWithoutAsking();
                                              }
                                          });
    // Holds the ending back for now; the player's answer arrives later through the callback.
    return false;
}

void AppDelegate::saveForExit() {
    // The order matters: the commit hands changed values to the store, and the flush then covers
    // these too.
    commitChanges();
    eng::settingsStore().flush();
}

void AppDelegate::commitChanges() {
    if (hooks_.saveJackpot) {
        // Runs before the commit below, so that a grown jackpot is part of it.
        hooks_.saveJackpot(); // writes only a jackpot that grew
    }
    UserVarsManager::manager()->saveLowLevelDataNow(); // commits only when something was handed to the store
}

namespace {

// Headless: the director's frames on a stepped clock, saving one PNG every so often.
int runHeadlessWithScreenshots(AppDelegate& app, StartupOptions const& options) {
    std::error_code error;
    // With the error code passed in, a failure is reported instead of thrown, and a directory that
    // already exists is no error.
    std::filesystem::create_directories(options.screenshotDir, error);
    if (error) {
        std::fprintf(stderr, "slotgame: cannot create %s: %s\n", options.screenshotDir.c_str(),
                     error.message().c_str());
        return 2;
    }
    eng::HeadlessDriver driver(options.width, options.height);
    // The driver is tested first, so without a working one no start-up step runs.
    if (!driver.ok() || !app.applicationDidFinishLaunching()) {
        return 1;
    }
    // Asked for frames (--frames, --shot-every): the game from launch, not the scripted round.
    if (app.hooks().renderScreenshots && !options.framesGiven && !options.shotEveryGiven) {
        int saved = app.hooks().renderScreenshots(driver, options.screenshotDir);
        // app.run() is not used on this path, so the ending has to be called by hand, here and
        // after the frame loop.
        app.applicationWillTerminate();
        eng::log("START: saved %d screenshots in %s", saved, options.screenshotDir.c_str());
        // Only a negative answer from the hook counts as failure; 0 saved pictures still end with
        // status 0.
        return saved < 0 ? 1 : 0;
    }
    constexpr float kFrame = 1.0f / 60.0f;
    // Adding 0.5 rounds to the nearest frame: 0.5 seconds give 30 frames even if the division
    // lands just below. At least 1 is kept, because the remainder in the loop would otherwise
    // divide by zero.
    int framesPerShot = std::max(1, static_cast<int>(options.shotEverySeconds / kFrame + 0.5f));
    int shot = 0;
    int status = 0;
    for (int frame = 1; frame <= options.frames; ++frame) {
        driver.step(1, kFrame);
        // The last frame is saved even off the beat: 100 frames with a picture every 30 give
        // frames 30, 60, 90 and 100.
        if (frame % framesPerShot == 0 || frame == options.frames) {
            char name[32];
            // Counted up before use, so the names begin at frame-0001.png. Numbers above 9999 just
            // grow longer and still fit into the 32 characters.
            std::snprintf(name, sizeof name, "frame-%04d.png", ++shot);
            std::string path = (std::filesystem::path(options.screenshotDir) / name).string();
            if (!driver.saveScreenshot(path)) {
                // Leaves only the loop, so the ending below still runs and the failure is passed
                // on as the exit status.
                status = 1;
                break;
            }
        }
    }
    app.applicationWillTerminate();
    eng::log("START: saved %d screenshots in %s", shot, options.screenshotDir.c_str());
    return status;
}

} // namespace

int runGame(AppDelegate& app, StartupOptions const& options) {
    // Both are needed: headless without a directory uses the engine's loop below, and a directory
    // without headless has no effect here.
    if (options.headless && !options.screenshotDir.empty()) {
        return runHeadlessWithScreenshots(app, options);
    }
    eng::LaunchOptions launch;
    launch.headless = options.headless;
    launch.width = options.width;
    launch.height = options.height;
    launch.frames = options.frames;
    launch.title = kWindowTitle;
#ifdef __EMSCRIPTEN__
    launch.rememberWindow = false; // the page sizes and places the game's canvas
#else
    // Only an ordinary window of unstated size is remembered; headless runs and sizes given for
    // one launch stay out of it.
    launch.rememberWindow = !options.headless && !options.sizeGiven;
#endif
    return app.run(launch);
}
