#include "scenes/settings/SettingsToggles.h"

#include <algorithm>

namespace SettingsToggles {

namespace {
std::vector<SettingsToggle>& entries() {
    static std::vector<SettingsToggle> list;
    return list;
}
} // namespace

void add(SettingsToggle toggle) {
    std::vector<SettingsToggle>& list = entries();
    std::erase_if(list, [&](SettingsToggle const& old) { return old.id == toggle.id; });
    list.push_back(std::move(toggle));
    std::stable_sort(list.begin(), list.end(),
                     [](SettingsToggle const& a, SettingsToggle const& b) { return a.order < b.order; });
}

std::vector<SettingsToggle> all() { return entries(); }

void clearForTests() { entries().clear(); }

} // namespace SettingsToggles
