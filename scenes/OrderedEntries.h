// The entries other parts of the game lend a screen: the main menu's page
// buttons (mainmenu/MainMenuPages.h) and the settings page's on/off rows
// (settings/SettingsToggles.h). Each entry has a unique `id` and an `order`;
// adding an id again replaces its entry, and the list is kept sorted, smaller
// order first, then by id.
#pragma once

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

template <class Entry>
class OrderedEntries {
public:
    void add(Entry entry) {
        remove(entry.id);
        list_.push_back(std::move(entry));
        std::stable_sort(list_.begin(), list_.end(), [](Entry const& a, Entry const& b) {
            return a.order != b.order ? a.order < b.order : a.id < b.id;
        });
    }
    void remove(std::string const& id) {
        std::erase_if(list_, [&](Entry const& entry) { return entry.id == id; });
    }
    std::vector<Entry> const& all() const { return list_; }
    void clear() { list_.clear(); }

private:
    std::vector<Entry> list_;
};
