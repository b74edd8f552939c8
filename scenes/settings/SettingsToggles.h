// On/off settings that other parts of the game own (turbo spin, full screen)
// and lend to the settings page: each registers a row with how to read and
// switch it. A row appears on every settings page built after it was added.
#pragma once

#include <functional>
#include <string>
#include <vector>

struct SettingsToggle {
    std::string id;    // unique; adding it again replaces it ("turbo", "fullscreen")
    std::string title; // the row's text, e.g. "TURBO SPIN"
    int order = 0;     // top to bottom among the lent rows, smaller first (then by id)
    std::function<bool()> isOn;
    std::function<void()> toggle; // switches it; the page reads isOn() again afterwards
};

namespace SettingsToggles {

void add(SettingsToggle toggle);
std::vector<SettingsToggle> all(); // in order
void clearForTests();

} // namespace SettingsToggles
