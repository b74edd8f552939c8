// The host of the game: the application class the game derives its delegate
// from, the launch options and the frame loop (Application.cpp).
//
// run() opens the window (or the headless frame), calls
// applicationDidFinishLaunching() and then runs frames until the window is
// closed or quit() is called. The delegate hears when the window is minimised
// (entering the background), restored (the foreground) and closed. F11
// toggles desktop full screen. An end the player asks for (the window's close
// button, the game's exit) first asks the delegate whether the game may end
// now (applicationMayEnd); a signal (SIGTERM, SIGINT, SIGHUP) cannot wait and
// ends it without asking.
//
// A windowed frame is one call of stepFrame(). On the desktop run() calls it
// in a loop and sleeps out the frame interval between calls; in a web page the
// browser's animation frames call it (emscripten_set_main_loop), so nothing
// ever blocks, and run() does not return to its caller: the game lives on in
// the page.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace eng {

class GameWindow;

struct LaunchOptions {
    bool headless = false;
    int width = 1136; // the window's (or headless frame's) size at start-up
    int height = 640;
    int frames = 60;          // headless: how many frames to run
    float frameTime = 1.0f / 60.0f; // headless: the stepped clock's frame time
    std::string screenshot;   // headless: where to save the last frame (PNG); empty for none
    std::string title = "slotgame";
    bool help = false; // --help or -h
    // Windowed: open where the last run's window was (size, place, full screen)
    // and save that at the end, in the settings store (see WindowPlacement.h).
    // The size above is then only the first run's.
    bool rememberWindow = false;
};

// Reads --headless, --frames N, --screenshot FILE, --size WxH and --help (numbers
// only in their plain form, eng::parseWholeNumber); other arguments are left for
// the program, and listed in `others` when given. False (with `error` set) on a bad value.
bool parseLaunchOptions(int argc, char** argv, LaunchOptions& options, std::string& error,
                        std::vector<std::string>* others = nullptr);

// The usage lines of the options parseLaunchOptions reads.
std::string launchOptionsUsage();

class Application {
public:
    Application();
    virtual ~Application();
    Application(Application const&) = delete;
    Application& operator=(Application const&) = delete;

    // The one application of the process (null before one is made).
    static Application* instance();

    // Set-up once the window exists; false ends the program with status 1.
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() {}
    virtual void applicationWillEnterForeground() {}
    // The window is closing (or the headless run is over): save what must be kept.
    virtual void applicationWillTerminate() {}
    // The player asked to end the game (closed the window, left through the
    // game's exit): true lets it end after this frame; false plays on, and the
    // delegate may end it later with quit() or quitWithoutAsking().
    virtual bool applicationMayEnd() { return true; }

    // Runs the game; answers the process exit status.
    int run(LaunchOptions const& options);
    // The player's end of the game (the game's exit button, the window's
    // close): asks applicationMayEnd() at once and, when it agrees, ends the
    // frame loop after the current frame.
    void quit();
    // Ends the frame loop after the current frame without asking.
    void quitWithoutAsking() { quitRequested_ = true; }
    // Whether the frame loop ends after the current frame.
    bool isEnding() const { return quitRequested_; }
    // One frame of the open window: its input and window events, one director
    // frame, the picture shown. False once the game is to end (the window was
    // closed, quit() was called) or when no window is open.
    bool stepFrame();

    bool isHeadless() const { return headless_; }
    // Desktop full screen on and off (F11 does the same); false headless or when the system refused.
    bool toggleFullScreen();
    bool isFullScreen() const;
    void setWindowTitle(std::string const& title);

private:
    struct WindowedRun; // the open window and what the frame loop keeps from one frame to the next

    int runWindowed(LaunchOptions const& options);
    int runHeadless(LaunchOptions const& options);
    void waitForNextFrame();
    // The end of a windowed run: when it ran, the window's place is saved and the delegate told; then
    // the engine shuts down and the window closes.
    void endWindowed(bool ran);
    // A browser animation frame (web build only).
    static void stepInBrowser(void* application);
    void shutdownEngine();
    // The window while run() shows one, else null.
    GameWindow* openWindow() const;
    struct ShutdownOnReturn {
        Application* app;
        ~ShutdownOnReturn();
    };

    bool quitRequested_ = false;
    bool headless_ = false;
    std::unique_ptr<WindowedRun> windowed_;
};

} // namespace eng
