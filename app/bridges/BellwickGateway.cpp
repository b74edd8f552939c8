/*
 * Sends the game's requests for banners, interstitials, rewarded videos and view logging to one
 * host class, and reduces the host's text answers to bool. A single gateway, made on first use and
 * registered as the rules' ads source, holds the little state there is: the banner callback, the
 * watched flag and the version at which the rewarded method was missing. Results come back later
 * through the exported functions, so a true from a show or play call says that the host answered
 * "1", not that anything was watched.
 */
#include "app/bridges/BellwickGateway.h"

#include <cstdlib>

#include "engine/base/JavaBridge.h"

namespace {

const char* const kGatewayClass = "com/trevok/BellwickNative/Gateway";
const char* const kStringToVoid = "(Ljava/lang/String;)V";
const char* const kStringToString = "(Ljava/lang/String;)Ljava/lang/String;";
const char* const kNoneToString = "()Ljava/lang/String;";

// True exactly when the method exists and answers "1".
bool answersYes(const char* method, const char* signature, eng::JavaBridge::Args const& args = {}) {
    auto answer = eng::JavaBridge::callStaticMethod(kGatewayClass, method, signature, args);
    // The answer is tested before it is dereferenced, because a failed lookup leaves it empty. The
    // match is exact: "true" or "01" counts as no.
    return answer && *answer == "1";
}

} // namespace

BellwickGateway* BellwickGateway::gateway() {
    // The static's initialiser creates and registers the gateway once, even if two threads arrive
    // together. RulesContext::setAds() must not call gateway() itself, since the static is still
    // being initialised then. The object is never deleted, so it outlives static destruction at
    // exit.
    static BellwickGateway* instance = [] {
        auto* created = new BellwickGateway();
        RulesContext::setAds(created);
        return created;
    }();
    return instance;
}

BellwickGateway::BellwickGateway() { init(); }

void BellwickGateway::init() {
    // A later call drops the installed banner callback and any unread watched result, but leaves
    // rewardedVideoMissingAt_ as it was.
    bannerEventsCallback_ = nullptr;
    rewardedVideoWatched_.store(false);
}

void BellwickGateway::logAppView(std::string const& name) {
    eng::JavaBridge::callStaticMethod(kGatewayClass, "logAppView", kStringToVoid, {name});
}

void BellwickGateway::startSession() { logAppView("GameStarted"); }

bool BellwickGateway::banner_startRequestsAndShowIt() {
    return answersYes("bannerDoAction", kStringToString, {"start-requests-and-show"});
}

bool BellwickGateway::banner_stopRequestsAndHideIt() {
    return answersYes("bannerDoAction", kStringToString, {"stop-requests-and-hide"});
}

void BellwickGateway::banner_setEventsCallback(BannerEventsCallback callback) {
    bannerEventsCallback_ = std::move(callback);
}

bool BellwickGateway::interstitial_isReady(bool verbose) {
    // Verbosity selects another host method rather than an argument, so the host must offer both
    // names.
    return answersYes(verbose ? "interstitialIsReadyVerbose" : "interstitialIsReady", kNoneToString);
}

bool BellwickGateway::interstitial_showAd(bool verbose) {
    return answersYes(verbose ? "interstitialShowAdVerbose" : "interstitialShowAd", kNoneToString);
}

bool BellwickGateway::interstitial_showAd_partnerVerbose() {
    return answersYes("interstitialShowAdPartnerVerbose", kNoneToString);
}

bool BellwickGateway::interAppExit_isAllowToShowAds() { return answersYes("interAppExitIsReady", kNoneToString); }

void BellwickGateway::interAppExit_showAdsAndExit() {
    if (!interAppExit_isAllowToShowAds()) {
        // Does not return to the caller, whereas the path below does return once the host has been
        // told.
        std::exit(0);
    }
    // The host shows its advertisement and ends the application itself.
    eng::JavaBridge::callStaticMethod(kGatewayClass, "interAppExitShowAndExit", "()V");
}

bool BellwickGateway::rewardedVideo_isReady() {
    // The rules ask on many spins: while the host lacks the method, answer without building the call.
    uint64_t version = eng::JavaBridge::registrationsVersion();
    // A miss is remembered per registrations version: after a miss at version 3, calls answer
    // false at once until the version changes, then the lookup is repeated.
    if (rewardedVideoMissingAt_ == version) {
        return false;
    }
    if (!eng::JavaBridge::hasStaticMethod(kGatewayClass, "rewardedVideoDoAction", kStringToString)) {
        // Stores the version read before the lookup, so a registration arriving in between still
        // causes a new lookup next time.
        rewardedVideoMissingAt_ = version;
        return false;
    }
    return answersYes("rewardedVideoDoAction", kStringToString, {"is-ready"});
}

bool BellwickGateway::rewardedVideo_play() {
    if (!rewardedVideo_isReady()) {
        return false;
    }
    return answersYes("rewardedVideoDoAction", kStringToString, {"play"});
}

// Reading and clearing are one atomic step; a separate load and store could wipe out a notice that
// arrives between them.
bool BellwickGateway::rewardedVideo_isUserSuccessfullyWatchedVideo() { return rewardedVideoWatched_.exchange(false); }

void BellwickGateway::PRIVATE_banner_didLoaded() {
    // Calling an empty std::function throws, so a notice without a callback is dropped. The
    // callback runs on the notifying thread.
    if (bannerEventsCallback_) {
        bannerEventsCallback_("didLoaded");
    }
}

void BellwickGateway::PRIVATE_banner_didFailedToLoad() {
    if (bannerEventsCallback_) {
        bannerEventsCallback_("didFailedToLoad");
    }
}

void BellwickGateway::PRIVATE_rewardedVideo_didCompleteRewardedVideo(bool watched) {
    rewardedVideoWatched_.store(watched);
}

extern "C" {

// The host finds these functions by their unmangled names, so a rename here breaks the link. A
// notice may also be the first use of the gateway and create it.
void Java_com_trevok_BellwickNative_AdBanner_notifyBannerDidLoaded() { BellwickGateway::gateway()->PRIVATE_banner_didLoaded(); }

void Java_com_trevok_BellwickNative_AdBanner_notifyBannerFailedToLoad() {
    BellwickGateway::gateway()->PRIVATE_banner_didFailedToLoad();
}

void Java_com_trevok_BellwickNative_AdRewardedVideo_didCompleteRewardedVideo() {
    BellwickGateway::gateway()->PRIVATE_rewardedVideo_didCompleteRewardedVideo(true);
}

void Java_com_trevok_BellwickNative_AdRewardedVideo_didFailedRewardedVideo() {
    // A failure stores false, which also discards an earlier completion nobody has read yet.
    BellwickGateway::gateway()->PRIVATE_rewardedVideo_didCompleteRewardedVideo(false);
}

} // extern "C"
