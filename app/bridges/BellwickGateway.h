// The game's one door to the host's advertising and analytics library.
//
// Every call goes to a static method of "com/trevok/BellwickNative/Gateway"
// through the Java bridge; a method that cannot be looked up does nothing and
// answers false, and any answer but "1" counts as false. The host's notices
// (banner loaded or failed, rewarded video completed or failed) arrive through
// the exported functions at the bottom, possibly on another thread: they only
// store into the atomic watched flag or call the banner callback.
//
// The gateway is also the rules' AdsInfo (is a rewarded video ready).
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

#include "core/RulesContext.h"

class BellwickGateway : public AdsInfo {
public:
    using BannerEventsCallback = std::function<void(std::string const& event)>;

    static BellwickGateway* gateway();

    void init();

    void logAppView(std::string const& name);
    void startSession();

    bool banner_startRequestsAndShowIt();
    bool banner_stopRequestsAndHideIt();
    void banner_setEventsCallback(BannerEventsCallback callback);

    bool interstitial_isReady(bool verbose);
    bool interstitial_showAd(bool verbose);
    bool interstitial_showAd_partnerVerbose();

    bool interAppExit_isAllowToShowAds();
    // Ends the process (status 0) when no exit advertisement may be shown.
    void interAppExit_showAdsAndExit();

    bool rewardedVideo_isReady() override;
    // Sends "play" only when a video is ready.
    bool rewardedVideo_play();
    // Answers a completed video once: the flag is cleared as it is read.
    bool rewardedVideo_isUserSuccessfullyWatchedVideo();

    // Entries of the host's notices.
    void PRIVATE_banner_didLoaded();
    void PRIVATE_banner_didFailedToLoad();
    void PRIVATE_rewardedVideo_didCompleteRewardedVideo(bool watched);

private:
    BellwickGateway();

    BannerEventsCallback bannerEventsCallback_;
    std::atomic<bool> rewardedVideoWatched_{false};
    // The bridge's registrations version at which the host lacked the rewarded video (0: not known).
    uint64_t rewardedVideoMissingAt_ = 0;
};

extern "C" {
void Java_com_trevok_BellwickNative_AdBanner_notifyBannerDidLoaded();
void Java_com_trevok_BellwickNative_AdBanner_notifyBannerFailedToLoad();
void Java_com_trevok_BellwickNative_AdRewardedVideo_didCompleteRewardedVideo();
void Java_com_trevok_BellwickNative_AdRewardedVideo_didFailedRewardedVideo();
}
