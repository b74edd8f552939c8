// The pages the main menu offers besides PLAY and PAYTABLE.
//
// A page (statistics, history, settings...) registers an entry once, at
// start-up or when its screen's code is first set up; every main menu built
// afterwards shows one button per entry whose `available` answers true, in a
// row below PLAY and PAYTABLE, in the same button art, ordered by `order`
// (then by id). Tapping it runs `open` with the menu it was tapped on.
// Registering an id again replaces its entry.
#pragma once

#include <functional>
#include <string>
#include <vector>

class MainMenuScene;

struct MainMenuPage {
    std::string id;    // unique, e.g. "history"
    std::string title; // the button's text, e.g. "HISTORY"
    int order = 0;     // left to right, smaller first
    // What a tap does; usually pushes the page's scene.
    std::function<void(MainMenuScene& menu)> open;
    // Whether the entry is shown now; empty means always.
    std::function<bool()> available;
};

namespace MainMenuPages {

void add(MainMenuPage page);
void remove(std::string const& id);
// The entries a menu built now shows, left to right.
std::vector<MainMenuPage> shown();
// Every entry, available or not (tests).
std::vector<MainMenuPage> all();
void clearForTests();

} // namespace MainMenuPages
