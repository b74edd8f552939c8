// The desktop's stand-in for an advertising network.
//
// The desktop has no ad network, so in "sim" mode this plays pretend ads: a
// rewarded video becomes ready a few seconds after start-up and again some
// seconds after the last one ended; playing it runs a "video" for a few
// seconds that the player may skip (which counts as not watched); an
// interstitial is a house advertisement whose close button appears after a
// short countdown. Like a real network it caps how often interstitials come:
// at most one per `interstitialEvery` seconds of play (time with no ad screen
// up), and never sooner than kInterstitialMinGap after the last one, however
// the cap is set. In "off" mode nothing is ever ready.
//
// Pure logic over a stepped clock: update(dt) moves time on. The platform layer
// calls it from the engine's scheduler every frame and draws the screens; tests
// call it directly.
#pragma once

#include <functional>
#include <optional>
#include <string_view>

namespace platform {

enum class AdsMode { Simulated, Off };

// "sim" or "off"; no value for anything else.
std::optional<AdsMode> parseAdsMode(std::string_view text);

// The shortest wait between two interstitials, whatever the cap says.
inline constexpr float kInterstitialMinGap = 60.0f;
// The cap's default: one interstitial per three minutes of play.
inline constexpr float kDefaultInterstitialEvery = 180.0f;

struct AdsSimulatorTiming {
    float firstVideoReadyAfter = 3.0f;         // seconds after start-up
    float videoReadyAfterLast = 10.0f;         // seconds after the last video ended
    float videoLength = 5.0f;                  // how long the pretend video plays
    float firstInterstitialReadyAfter = kInterstitialMinGap; // seconds of play after start-up
    float interstitialEvery = kDefaultInterstitialEvery;     // seconds of play from one to the next
    float interstitialCloseAfter = 3.0f;       // countdown before the close button shows

    // The wait after an interstitial closed: the cap, never below the minimum gap.
    float interstitialReadyAfterLast() const;
};

class AdsSimulator {
public:
    enum class Screen { None, RewardedVideo, Interstitial };

    // What the simulator reports to the outside world.
    struct Events {
        std::function<void(bool watched)> rewardedVideoEnded; // the network's completion or failure notice
        std::function<void()> screenChanged;                  // an ad screen opened or closed
        std::function<void()> exitAdClosed;                   // the exit advertisement was closed: leave
    };

    AdsSimulator(AdsMode mode, AdsSimulatorTiming timing, Events events);

    AdsMode mode() const { return mode_; }
    Screen screen() const { return screen_; }

    // Moves the simulator's clock on by dt seconds.
    void update(float dt);

    bool isRewardedVideoReady() const;
    // Starts the video when one is ready; answers whether it started.
    bool playRewardedVideo();
    // The player gave up: the video ends as not watched.
    void skipRewardedVideo();
    // How much of the running video has played, 0 to 1.
    float rewardedVideoProgress() const;

    bool isInterstitialReady() const;
    // Shows the house advertisement when one is ready; answers whether it shows.
    bool showInterstitial();
    // Seconds left before the close button of the shown interstitial appears.
    float interstitialCloseCountdown() const;
    bool canCloseInterstitial() const;
    // Closes the interstitial once its countdown is over; answers whether it closed.
    bool closeInterstitial();

    // Whether a goodbye advertisement may be shown before the game ends.
    bool isExitAdAllowed() const;
    // Shows the goodbye advertisement; closing it reports exitAdClosed.
    bool showExitAd();

private:
    void setScreen(Screen screen);
    void endVideo(bool watched);

    AdsMode mode_;
    AdsSimulatorTiming timing_;
    Events events_;
    Screen screen_ = Screen::None;
    float videoReadyIn_;
    float interstitialReadyIn_;
    float videoPlayed_ = 0.0f;
    float closeCountdown_ = 0.0f;
    bool showingExitAd_ = false;
};

} // namespace platform
