// The main menu's page entries.
#include "scenes/mainmenu/MainMenuPages.h"

#include "scenes/OrderedEntries.h"

namespace {

// Built on first use, so a page can register even while other files' static objects are still
// being initialised.
OrderedEntries<MainMenuPage>& entries() {
    static OrderedEntries<MainMenuPage> pages;
    return pages;
}

} // namespace

namespace MainMenuPages {

void add(MainMenuPage page) { entries().add(std::move(page)); }

void remove(std::string const& id) { entries().remove(id); }

// Asks `available` anew on each call and returns copies, so a later change shows only in menus
// built afterwards.
std::vector<MainMenuPage> shown() {
    std::vector<MainMenuPage> out;
    for (MainMenuPage const& page : entries().all()) {
        if (!page.available || page.available()) {
            out.push_back(page);
        }
    }
    return out;
}

std::vector<MainMenuPage> all() { return entries().all(); }

void clearForTests() { entries().clear(); }

} // namespace MainMenuPages
