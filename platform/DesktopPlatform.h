// The desktop platform layer, installed on the bridge seam.
//
// registerDesktopPlatform() registers the host's static methods (application,
// device, native dialog, ads gateway) under the class, method and signature
// names the game looks up, so the game's bridges call it exactly as they would
// call the phone's host. The host's answers that come back later (a dismissed
// dialog, a watched or failed video) go out through the notice functions of
// the options: start-up wires them to the game's exported native functions.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/AdsSimulator.h"
#include "platform/LinkOpener.h"
#include "platform/PlatformScreens.h"

namespace platform {

inline constexpr char kApplicationClass[] = "com/trevok/TrevokLibrary/Application";
inline constexpr char kDeviceClass[] = "com/trevok/TrevokLibrary/Device";
inline constexpr char kNativeAlertClass[] = "com/trevok/TrevokLibrary/NativeAlert";
inline constexpr char kGatewayClass[] = "com/trevok/BellwickNative/Gateway";

// The ads setting ("sim" or "off") in the settings store.
inline constexpr char kAdsModeKey[] = "Platform:ads";
// What the player is told when a link cannot be opened (no browser, or not a web address).
inline constexpr char kLinkFailedToast[] = "The web page could not be opened";
// Seconds of play from one house interstitial to the next (an integer; default 180, at least 60).
inline constexpr char kAdsInterstitialEveryKey[] = "Platform:adsInterstitialEvery";

struct DesktopPlatformOptions {
    AdsMode ads = AdsMode::Simulated;
    AdsSimulatorTiming adsTiming;
    std::string applicationId;      // empty: the id of the build
    std::string applicationVersion; // empty: the version of the build
    LinkOpener::Spawner spawner;    // empty: really start the browser

    // The host's notices, sent back to the game.
    std::function<void(bool watched)> rewardedVideoEnded;
    std::function<void(std::string const& alertId, int code)> alertDismissed;
    // The goodbye advertisement was closed: the application ends.
    std::function<void()> exitApplication;
};

// The mode given on the command line, else the stored setting, else "sim".
AdsMode resolveAdsMode(std::optional<AdsMode> commandLine);
// The stored interstitial cap in seconds, raised to the minimum gap when set lower.
float resolveInterstitialEvery();

// The build's application id and version.
std::string buildApplicationId();
std::string buildApplicationVersion();

class DesktopPlatform {
public:
    DesktopPlatform(DesktopPlatformOptions options, PlatformScreens* screens);

    AdsSimulator& ads() { return ads_; }
    LinkOpener& links() { return links_; }
    DesktopPlatformOptions const& options() const { return options_; }

    // Registers every host method on the bridge seam.
    void registerMethods();
    // Where toasts, dialogs and ad screens are shown; null shows nothing.
    void setScreens(PlatformScreens* screens) { screens_ = screens; }

private:
    void registerApplication();
    void registerDevice();
    void registerNativeAlert();
    void registerGateway();
    std::string gatewayAnswer(bool yes) const { return yes ? "1" : "0"; }

    DesktopPlatformOptions options_;
    PlatformScreens* screens_;
    LinkOpener links_;
    AdsSimulator ads_;
    int nextAlertNumber_ = 1;
};

// Creates the process's platform layer over these screens and registers it;
// a second call replaces the first. Answers the installed layer.
DesktopPlatform& registerDesktopPlatform(DesktopPlatformOptions options, PlatformScreens* screens);

// The installed layer, or null before registerDesktopPlatform().
DesktopPlatform* desktopPlatform();

} // namespace platform
