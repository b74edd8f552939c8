// The main menu's page entries.
#include "scenes/mainmenu/MainMenuPages.h"

#include <algorithm>

namespace {

std::vector<MainMenuPage>& entries() {
    static std::vector<MainMenuPage> pages;
    return pages;
}

} // namespace

namespace MainMenuPages {

void add(MainMenuPage page) {
    remove(page.id);
    entries().push_back(std::move(page));
    std::stable_sort(entries().begin(), entries().end(), [](MainMenuPage const& a, MainMenuPage const& b) {
        return a.order != b.order ? a.order < b.order : a.id < b.id;
    });
}

void remove(std::string const& id) {
    auto& pages = entries();
    pages.erase(std::remove_if(pages.begin(), pages.end(), [&](MainMenuPage const& p) { return p.id == id; }),
                pages.end());
}

std::vector<MainMenuPage> shown() {
    std::vector<MainMenuPage> out;
    for (MainMenuPage const& page : entries()) {
        if (!page.available || page.available()) {
            out.push_back(page);
        }
    }
    return out;
}

std::vector<MainMenuPage> all() { return entries(); }

void clearForTests() { entries().clear(); }

} // namespace MainMenuPages
