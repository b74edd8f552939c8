// The window's saved place and its fitting to the displays.
#include "engine/sdl/WindowPlacement.h"

#include <algorithm>

#include "engine/base/SettingsStore.h"

namespace eng {

namespace {

// Saves and restores the window's size, position and full-screen flag, and adjusts a placement to
// the displays at hand. Loading takes each missing value from the fallback and does no range
// checks; fitWindowPlacement does those, on its own copy. It settles the size first, because the
// position test uses the width.
constexpr char kWidthKey[] = "Window:width";
constexpr char kHeightKey[] = "Window:height";
constexpr char kXKey[] = "Window:x";
constexpr char kYKey[] = "Window:y";
constexpr char kFullScreenKey[] = "Window:fullscreen";

} // namespace

WindowPlacement loadWindowPlacement(SettingsStore& store, WindowPlacement const& fallback) {
    WindowPlacement placement;
    placement.width = store.getIntegerForKey(kWidthKey, fallback.width);
    placement.height = store.getIntegerForKey(kHeightKey, fallback.height);
    placement.x = store.getIntegerForKey(kXKey, fallback.x);
    placement.y = store.getIntegerForKey(kYKey, fallback.y);
    placement.fullScreen = store.getIntegerForKey(kFullScreenKey, fallback.fullScreen ? 1 : 0) != 0;
    return placement;
}

void saveWindowPlacement(SettingsStore& store, WindowPlacement const& placement) {
    SettingsTransaction const together(store); // one commit, not five
    store.setIntegerForKey(kWidthKey, placement.width);
    store.setIntegerForKey(kHeightKey, placement.height);
    store.setIntegerForKey(kXKey, placement.x);
    store.setIntegerForKey(kYKey, placement.y);
    store.setIntegerForKey(kFullScreenKey, placement.fullScreen ? 1 : 0);
}

WindowPlacement fitWindowPlacement(WindowPlacement placement, std::vector<Rect> const& displays) {
    float largestWidth = 0, largestHeight = 0;
    // Width and height are maximised separately, so displays of 1920x1080 and 1080x1920 give
    // limits of 1920 and 1920.
    for (Rect const& display : displays) {
        largestWidth = std::max(largestWidth, display.size.width);
        largestHeight = std::max(largestHeight, display.size.height);
    }
    // std::clamp needs its lower bound not to exceed the upper, so a display smaller than the
    // minimum window must not lower the limit below it.
    int const maxWidth = std::max(kMinimumWindowWidth, int(largestWidth));
    int const maxHeight = std::max(kMinimumWindowHeight, int(largestHeight));
    placement.width = std::clamp(placement.width, kMinimumWindowWidth, displays.empty() ? INT_MAX : maxWidth);
    placement.height = std::clamp(placement.height, kMinimumWindowHeight, displays.empty() ? INT_MAX : maxHeight);
    if (displays.empty()) {
        return placement;
    }
    // One centred coordinate centres both, so the marker value is never used as a real position
    // below.
    if (placement.x == WindowPlacement::kCentred || placement.y == WindowPlacement::kCentred) {
        placement.x = placement.y = WindowPlacement::kCentred;
        return placement;
    }
    // Kept where it was when a good part of it (a 64-pixel corner of its title bar at least) is on a display.
    constexpr float kGrip = 64;
    // A window at (100, 50) has a grip from 100 to 164 across and 50 to 82 down; a window narrower
    // than 64 uses its own width.
    Rect const grip(float(placement.x), float(placement.y), std::min(kGrip, float(placement.width)), kGrip / 2);
    // One display must hold the whole grip. On a display spanning 0 to 1920, a window at least 64
    // wide stays at x = 1856 but is centred at 1857.
    bool const reachable = std::any_of(displays.begin(), displays.end(), [&](Rect const& d) {
        return grip.minX() >= d.minX() && grip.maxX() <= d.maxX() && grip.minY() >= d.minY() &&
               grip.maxY() <= d.maxY();
    });
    if (!reachable) {
        placement.x = placement.y = WindowPlacement::kCentred;
    }
    return placement;
}

} // namespace eng
