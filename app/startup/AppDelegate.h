// The game's application delegate: what the host calls at launch, on entering
// the background, on returning to the foreground and when the window closes.
//
// Desktop mapping: minimising the window is entering the background (the
// jackpot is saved and the frame loop stops), restoring it is the foreground
// (the loop starts again), closing it saves the jackpot, commits the store and
// ends the process with status 0. When the store still holds changes it could
// not save, the player is asked before the game ends.
//
// What is above the application layer (the first scene, the top bar's jackpot
// saving) comes in as hooks, so this library includes no screen.
#pragma once

#include <functional>
#include <memory>

#include "app/startup/StartupOptions.h"
#include "engine/sdl/Application.h"

class EngineSoundsAudio;

namespace platform {
class OverlayScreens;
}

namespace eng {
class HeadlessDriver;
}

struct AppDelegateHooks {
    std::function<void()> runFirstScene; // the loader, or until it exists a stand-in
    std::function<void()> saveJackpot;   // TopBarNode::saveJackpotGlobalValue()
    // Headless with a screenshot folder: saves the first scene's own shots into
    // the folder and answers how many (-1 on failure). Without it, frames are
    // saved every --shot-every seconds.
    std::function<int(eng::HeadlessDriver& driver, std::string const& folder)> renderScreenshots;
};

class AppDelegate : public eng::Application {
public:
    AppDelegate(StartupOptions options, AppDelegateHooks hooks);
    ~AppDelegate() override;

    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
    void applicationWillTerminate() override;
    // Saves; with changes the save could not take, asks the player first
    // ("Progress not saved": try again, quit anyway, or Escape to play on).
    bool applicationMayEnd() override;

    // Opens the settings file (the --data-dir one, else the standard path) and
    // makes it the game's store; start-up runs it before anything reads a setting.
    static void openSettings(std::string const& dataDir);
    // Whether the save holds everything the game changed (false while its file cannot be written or read).
    static bool isSaveUpToDate();
    // After the save read again with values the game was not given: drops what
    // the game holds, settles what the save owes and starts over from the loader.
    void reloadFromSave();

    platform::OverlayScreens* overlay() const { return overlay_.get(); }
    AppDelegateHooks const& hooks() const { return hooks_; }
    // Everything the game keeps in memory goes to the save, which is flushed (the
    // window closing; in a web page also the page being hidden or closed).
    void saveForExit();

private:
    // Commits the jackpot and what the game handed to the store since its last commit; nothing when
    // nothing changed.
    void commitChanges();
    void seedRandomNumbers() const;
    void handTextureKeyToEngine() const;
    void installPlatform();

    StartupOptions options_;
    AppDelegateHooks hooks_;
    std::unique_ptr<platform::OverlayScreens> overlay_;
    std::unique_ptr<EngineSoundsAudio> audio_;
    bool askingToEnd_ = false; // the "Progress not saved" dialog is shown
    bool endSaved_ = false;    // the player's end saved everything (applicationMayEnd agreed)
};

// Runs the game as the options say: windowed, or headless with screenshots.
// Answers the process exit status.
int runGame(AppDelegate& app, StartupOptions const& options);
