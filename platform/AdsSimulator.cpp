// The pretend ad network's state machine.
#include "platform/AdsSimulator.h"

#include <algorithm>

#include "engine/base/Log.h"

namespace platform {
namespace {

// Frame times add up with rounding errors: a countdown this close to its end is over.
constexpr float kTimeEpsilon = 1e-4f;

// The countdown's time left after dt; none once it is within the epsilon of its end.
float countDown(float left, float dt) { return left - dt <= kTimeEpsilon ? 0.0f : left - dt; }

} // namespace

// The match is exact and case-sensitive, so "Sim" gives no value.
std::optional<AdsMode> parseAdsMode(std::string_view text) {
    if (text == "sim") {
        return AdsMode::Simulated;
    }
    if (text == "off") {
        return AdsMode::Off;
    }
    return std::nullopt;
}

// A cap of 30 s is raised to 60, while the default 180 stays 180.
float AdsSimulatorTiming::interstitialReadyAfterLast() const {
    return std::max(interstitialEvery, kInterstitialMinGap);
}

AdsSimulator::AdsSimulator(AdsMode mode, AdsSimulatorTiming timing, Events events)
    : mode_(mode), timing_(timing), events_(std::move(events)), videoReadyIn_(timing.firstVideoReadyAfter),
      interstitialReadyIn_(timing.firstInterstitialReadyAfter) {}

// Only the clock of the current screen moves. Both waits for the next ad stand still while an ad
// is up, so with the default cap a 5 s video in between makes the next interstitial ready 185 s
// after the last. Time beyond the end of a phase is not carried into the next one.
void AdsSimulator::update(float dt) {
    if (mode_ == AdsMode::Off || dt <= 0.0f) {
        return;
    }
    switch (screen_) {
    case Screen::RewardedVideo:
        videoPlayed_ += dt;
        // The epsilon lets a sum of frame times that lands just under the length, such as 4.99995
        // of 5, count as finished.
        if (videoPlayed_ >= timing_.videoLength - kTimeEpsilon) {
            endVideo(true);
        }
        break;
    case Screen::Interstitial:
        // Reaching zero only permits closing; the screen stays up until closeInterstitial is
        // called.
        closeCountdown_ = countDown(closeCountdown_, dt);
        break;
    case Screen::None:
        videoReadyIn_ = countDown(videoReadyIn_, dt);
        interstitialReadyIn_ = countDown(interstitialReadyIn_, dt);
        break;
    }
}

bool AdsSimulator::isRewardedVideoReady() const {
    return mode_ == AdsMode::Simulated && screen_ == Screen::None && videoReadyIn_ <= 0.0f;
}

bool AdsSimulator::playRewardedVideo() {
    if (!isRewardedVideoReady()) {
        return false;
    }
    eng::log("ADS: playing a rewarded video (%.1f s)", static_cast<double>(timing_.videoLength));
    // Cleared before setScreen, whose callback may ask for the progress straight away.
    videoPlayed_ = 0.0f;
    setScreen(Screen::RewardedVideo);
    return true;
}

void AdsSimulator::skipRewardedVideo() {
    if (screen_ == Screen::RewardedVideo) {
        endVideo(false);
    }
}

float AdsSimulator::rewardedVideoProgress() const {
    // A length of zero would mean a division by zero below, so it reports no progress.
    if (screen_ != Screen::RewardedVideo || timing_.videoLength <= 0.0f) {
        return 0.0f;
    }
    return std::clamp(videoPlayed_ / timing_.videoLength, 0.0f, 1.0f);
}

bool AdsSimulator::isInterstitialReady() const {
    return mode_ == AdsMode::Simulated && screen_ == Screen::None && interstitialReadyIn_ <= 0.0f;
}

bool AdsSimulator::showInterstitial() {
    if (!isInterstitialReady()) {
        return false;
    }
    eng::log("ADS: showing an interstitial");
    closeCountdown_ = timing_.interstitialCloseAfter;
    showingExitAd_ = false;
    setScreen(Screen::Interstitial);
    return true;
}

float AdsSimulator::interstitialCloseCountdown() const {
    return screen_ == Screen::Interstitial ? closeCountdown_ : 0.0f;
}

bool AdsSimulator::canCloseInterstitial() const { return screen_ == Screen::Interstitial && closeCountdown_ <= 0.0f; }

bool AdsSimulator::closeInterstitial() {
    if (!canCloseInterstitial()) {
        return false;
    }
    // The flag is copied because it is cleared, and the next wait set, before the callbacks run;
    // screenChanged comes first, then exitAdClosed.
    bool wasExitAd = showingExitAd_;
    showingExitAd_ = false;
    interstitialReadyIn_ = timing_.interstitialReadyAfterLast();
    setScreen(Screen::None);
    if (wasExitAd && events_.exitAdClosed) {
        events_.exitAdClosed();
    }
    return true;
}

// The interstitial wait is not consulted, so a goodbye advertisement can show while
// isInterstitialReady is still false.
bool AdsSimulator::isExitAdAllowed() const { return mode_ == AdsMode::Simulated && screen_ == Screen::None; }

bool AdsSimulator::showExitAd() {
    if (!isExitAdAllowed()) {
        return false;
    }
    eng::log("ADS: showing the goodbye advertisement");
    closeCountdown_ = timing_.interstitialCloseAfter;
    // The goodbye advertisement shares the Interstitial screen and its close countdown; this flag
    // is what makes closeInterstitial report exitAdClosed.
    showingExitAd_ = true;
    setScreen(Screen::Interstitial);
    return true;
}

void AdsSimulator::setScreen(Screen screen) {
    // The screen changes before the notice goes out, so a listener that reads screen() sees the
    // new one.
    screen_ = screen;
    if (events_.screenChanged) {
        events_.screenChanged();
    }
}

// A skipped video costs the same wait as a watched one. Progress and wait are reset before the
// screen closes, and rewardedVideoEnded comes last, after screenChanged.
void AdsSimulator::endVideo(bool watched) {
    eng::log("ADS: rewarded video %s", watched ? "watched to the end" : "skipped");
    videoPlayed_ = 0.0f;
    videoReadyIn_ = timing_.videoReadyAfterLast;
    setScreen(Screen::None);
    if (events_.rewardedVideoEnded) {
        events_.rewardedVideoEnded(watched);
    }
}

} // namespace platform
