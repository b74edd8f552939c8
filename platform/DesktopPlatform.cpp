// The host's methods on the desktop, registered on the bridge seam.
#include "platform/DesktopPlatform.h"

#include <memory>

#include "engine/base/JavaBridge.h"
#include "engine/base/Log.h"
#include "engine/base/SettingsStore.h"
#include "platform/DeviceFacts.h"

namespace platform {
namespace {

// Answers the game's calls to its host by registering a function on the bridge for each class,
// method and signature. registerDesktopPlatform() first puts the single DesktopPlatform in place
// and then registers its methods, because the lambdas that capture this hold its address.
// Arguments and answers travel as strings: yes and no go back as "1" and "0", and a method with
// nothing to say returns an empty string. What happens later, such as a dialog's answer or the end
// of a video, leaves through the callbacks in the options.
constexpr char kStringToVoid[] = "(Ljava/lang/String;)V";
// JNI notation: the parameter types stand in parentheses and the return type follows, with V for
// void. The text is part of what the game looks a method up by, so it must match the caller's
// exactly.
constexpr char kStringToString[] = "(Ljava/lang/String;)Ljava/lang/String;";
constexpr char kNoneToString[] = "()Ljava/lang/String;";
constexpr char kNoneToVoid[] = "()V";
constexpr char kFiveStringsToString[] =
    "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)Ljava/lang/String;";

// The argument at this index; missing arguments read as empty.
std::string arg(eng::JavaBridge::Args const& args, size_t index) {
    return index < args.size() ? args[index] : std::string();
}

// The holder is created on first use and stays empty until registerDesktopPlatform() fills it,
// which is why desktopPlatform() can answer null.
std::unique_ptr<DesktopPlatform>& installed() {
    static std::unique_ptr<DesktopPlatform> platform;
    return platform;
}

// The callbacks are copied, so the simulator keeps its own set. Closing the goodbye ad gets the
// same exitApplication that interAppExitShowAndExit calls when there is no such ad.
AdsSimulator::Events adsEvents(DesktopPlatformOptions const& options, std::function<void()> screenChanged) {
    AdsSimulator::Events events;
    events.rewardedVideoEnded = options.rewardedVideoEnded;
    events.screenChanged = std::move(screenChanged);
    events.exitAdClosed = options.exitApplication;
    return events;
}

} // namespace

AdsMode resolveAdsMode(std::optional<AdsMode> commandLine) {
    // A mode from the command line wins without the settings being read or changed.
    if (commandLine) {
        return *commandLine;
    }
    // The default "sim" covers a setting that was not stored, so the log line below is for a
    // stored text that parseAdsMode() does not know.
    std::string stored = eng::settingsStore().getStringForKey(kAdsModeKey, "sim");
    std::optional<AdsMode> mode = parseAdsMode(stored);
    if (!mode) {
        eng::log("ADS: unknown stored ads mode \"%s\", using sim", stored.c_str());
        return AdsMode::Simulated;
    }
    return *mode;
}

float resolveInterstitialEvery() {
    int const stored =
        eng::settingsStore().getIntegerForKey(kAdsInterstitialEveryKey, static_cast<int>(kDefaultInterstitialEvery));
    // The test is strict, so a value equal to the minimum passes. With a minimum of 60, a stored
    // 30, 0 or -5 gives 60, and a stored 90 stays 90. The setting itself is not rewritten.
    if (static_cast<float>(stored) < kInterstitialMinGap) {
        eng::log("ADS: interstitials every %d s is too often; every %d s instead", stored,
                 static_cast<int>(kInterstitialMinGap));
        return kInterstitialMinGap;
    }
    return static_cast<float>(stored);
}

std::string buildApplicationId() { return SLOTGAME_APP_ID; }

std::string buildApplicationVersion() { return SLOTGAME_VERSION; }

// The initialisers read options_ and not the parameter, which has been moved from by then. This
// relies on the order of the fields in the class: options_ and screens_ are declared before links_
// and ads_, so they are ready when those two are built. The callback captures this, so a copied or
// moved object would leave the simulator calling the old one.
DesktopPlatform::DesktopPlatform(DesktopPlatformOptions options, PlatformScreens* screens)
    : options_(std::move(options)), screens_(screens),
      links_(options_.spawner ? options_.spawner : LinkOpener::systemSpawner()),
      ads_(options_.ads, options_.adsTiming, adsEvents(options_, [this] {
               // Read at the time of the call, so screens given later through setScreens() are
               // used without rebuilding the simulator.
               if (screens_) {
                   screens_->adScreenChanged(ads_);
               }
           })) {
    if (options_.applicationId.empty()) {
        options_.applicationId = buildApplicationId();
    }
    if (options_.applicationVersion.empty()) {
        options_.applicationVersion = buildApplicationVersion();
    }
}

void DesktopPlatform::registerMethods() {
    registerApplication();
    registerDevice();
    registerNativeAlert();
    registerGateway();
}

void DesktopPlatform::registerApplication() {
    using eng::JavaBridge;
    JavaBridge::registerStaticMethod(kApplicationClass, "openURL", kStringToVoid, [this](auto const& args) {
        // The phone would show the page; here the player is told when there is none to show.
        std::string const address = arg(args, 0);
        // The order of the tests matters: an empty address is dropped before open() can log a
        // refusal, and screens_ comes last so that the link is opened even when no toast can be
        // shown.
        if (!address.empty() && !links_.open(address) && screens_) {
            screens_->showToast(kLinkFailedToast);
        }
        return std::string();
    });
    JavaBridge::registerStaticMethod(kApplicationClass, "showMessage", kStringToVoid, [this](auto const& args) {
        if (screens_) {
            screens_->showToast(arg(args, 0));
        }
        return std::string();
    });
    JavaBridge::registerStaticMethod(kApplicationClass, "getApplicationBundleId", kNoneToString,
                                     [this](auto const&) { return options_.applicationId; });
    JavaBridge::registerStaticMethod(kApplicationClass, "getApplicationVersion", kNoneToString,
                                     [this](auto const&) { return options_.applicationVersion; });
}

void DesktopPlatform::registerDevice() {
    eng::JavaBridge::registerStaticMethod(kDeviceClass, "getDeviceAttrByKey", kStringToString,
                                          [](auto const& args) { return deviceAttribute(arg(args, 0)); });
}

void DesktopPlatform::registerNativeAlert() {
    eng::JavaBridge::registerStaticMethod(
        kNativeAlertClass, "showNativeAlert", kFiveStringsToString, [this](auto const& args) {
            // The first id is "alert-1", the next "alert-2". The number is used up even when there
            // are no screens, so an id is not given out twice by one platform object.
            std::string alertId = "alert-" + std::to_string(nextAlertNumber_++);
            // The game passes title, message, cancel, confirm, other. This is the constructor's
            // order too, but not the order on screen, where the other button stands between cancel
            // and confirm.
            AlertChoices choices(arg(args, 2), arg(args, 3), arg(args, 4));
            // Copied out of the options so that the answer does not need this object: a dialog can
            // wait in a queue and be answered much later.
            auto notice = options_.alertDismissed;
            // Without screens the caller still gets an id, but alertDismissed is not called for
            // it.
            if (screens_) {
                screens_->showAlert(arg(args, 0), arg(args, 1), choices, [alertId, notice](int code) {
                    if (notice) {
                        notice(alertId, code);
                    }
                });
            }
            return alertId;
        });
}

void DesktopPlatform::registerGateway() {
    using eng::JavaBridge;
    JavaBridge::registerStaticMethod(kGatewayClass, "logAppView", kStringToVoid, [](auto const& args) {
        eng::log("ANALYTICS: view %s", arg(args, 0).c_str());
        return std::string();
    });
    JavaBridge::registerStaticMethod(kGatewayClass, "bannerDoAction", kStringToString, [this](auto const& args) {
        std::string action = arg(args, 0);
        // Both known actions are merely acknowledged while ads are simulated: no banner is drawn
        // or remembered here. Other actions, and other ad modes, answer "0".
        bool known = action == "start-requests-and-show" || action == "stop-requests-and-hide";
        bool done = known && ads_.mode() == AdsMode::Simulated;
        eng::log("ADS: banner %s: %s", action.c_str(), done ? "done" : "no banner");
        return gatewayAnswer(done);
    });
    JavaBridge::registerStaticMethod(kGatewayClass, "interstitialIsReady", kNoneToString,
                                     [this](auto const&) { return gatewayAnswer(ads_.isInterstitialReady()); });
    // The main-menu bar asks about once a second: log the answer only when it changes.
    JavaBridge::registerStaticMethod(kGatewayClass, "interstitialIsReadyVerbose", kNoneToString,
                                     [this, lastLogged = -1](auto const&) mutable {
                                         bool ready = ads_.isInterstitialReady();
                                         // The starting -1 equals neither 0 nor 1, so the first
                                         // call logs as well. The answers ready, ready, not ready
                                         // write two lines.
                                         if (lastLogged != static_cast<int>(ready)) {
                                             lastLogged = static_cast<int>(ready);
                                             eng::log("ADS: interstitial %s", ready ? "ready" : "not ready");
                                         }
                                         return gatewayAnswer(ready);
                                     });
    JavaBridge::registerStaticMethod(kGatewayClass, "interstitialShowAd", kNoneToString,
                                     [this](auto const&) { return gatewayAnswer(ads_.showInterstitial()); });
    JavaBridge::registerStaticMethod(kGatewayClass, "interstitialShowAdVerbose", kNoneToString, [this](auto const&) {
        bool shown = ads_.showInterstitial();
        eng::log("ADS: interstitial %s", shown ? "shown" : "not available");
        return gatewayAnswer(shown);
    });
    // The desktop has no partner network; the game then asks for its own interstitial.
    JavaBridge::registerStaticMethod(kGatewayClass, "interstitialShowAdPartnerVerbose", kNoneToString,
                                     [this](auto const&) {
                                         eng::log("ADS: no partner interstitial on the desktop");
                                         return gatewayAnswer(false);
                                     });
    JavaBridge::registerStaticMethod(kGatewayClass, "interAppExitIsReady", kNoneToString,
                                     [this](auto const&) { return gatewayAnswer(ads_.isExitAdAllowed()); });
    JavaBridge::registerStaticMethod(kGatewayClass, "interAppExitShowAndExit", kNoneToVoid, [this](auto const&) {
        // The host ends the application: after the goodbye ad, or at once without one.
        if (!ads_.showExitAd() && options_.exitApplication) {
            // Reached when showExitAd() answers false. When it answers true, the ending is left to
            // exitAdClosed, which adsEvents() set to this same callback; calling it here as well
            // would end the application before the ad is seen.
            options_.exitApplication();
        }
        return std::string();
    });
    JavaBridge::registerStaticMethod(kGatewayClass, "rewardedVideoDoAction", kStringToString,
                                     [this](auto const& args) {
                                         std::string action = arg(args, 0);
                                         if (action == "is-ready") {
                                             return gatewayAnswer(ads_.isRewardedVideoReady());
                                         }
                                         if (action == "play") {
                                             return gatewayAnswer(ads_.playRewardedVideo());
                                         }
                                         // An unknown action gets the same "0" as a video that is
                                         // not ready, so the log line is the only way to tell them
                                         // apart.
                                         eng::log("ADS: unknown rewarded video action \"%s\"", action.c_str());
                                         return gatewayAnswer(false);
                                     });
}

DesktopPlatform& registerDesktopPlatform(DesktopPlatformOptions options, PlatformScreens* screens) {
    // The new layer is built before the assignment destroys the old one. References and pointers
    // handed out for the old layer end with it, so callers should ask desktopPlatform() again
    // after a second call.
    installed() = std::make_unique<DesktopPlatform>(std::move(options), screens);
    installed()->registerMethods();
    return *installed();
}

DesktopPlatform* desktopPlatform() { return installed().get(); }

} // namespace platform
