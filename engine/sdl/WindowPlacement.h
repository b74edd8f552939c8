// Where the desktop window sits between runs: its windowed size and position
// and whether it was full screen, kept in the settings store under
//   Window:width, Window:height   the windowed size in screen pixels
//   Window:x, Window:y            its top-left corner (absent: centred)
//   Window:fullscreen             1 when the game ended in desktop full screen
// A saved place is fitted to the displays there are now: the size is kept
// between the minimum window and the largest display, and a window that would
// lie off every display is centred instead.
#pragma once

#include <climits>
#include <vector>

#include "engine/base/Geometry.h"

namespace eng {

class SettingsStore;

// Smaller is unreadable.
inline constexpr int kMinimumWindowWidth = 568;
inline constexpr int kMinimumWindowHeight = 320;

struct WindowPlacement {
    static constexpr int kCentred = INT_MIN;
    int x = kCentred;
    int y = kCentred;
    int width = 1136;
    int height = 640;
    bool fullScreen = false;

    bool operator==(WindowPlacement const&) const = default;
};

// The saved place, or `fallback` for what the store does not hold.
WindowPlacement loadWindowPlacement(SettingsStore& store, WindowPlacement const& fallback);
void saveWindowPlacement(SettingsStore& store, WindowPlacement const& placement);

// `placement` made to fit `displays` (their usable areas; none: only the minimum size applies).
WindowPlacement fitWindowPlacement(WindowPlacement placement, std::vector<Rect> const& displays);

} // namespace eng
