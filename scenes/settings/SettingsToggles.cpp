/*
 * Keeps the lent toggles in one list built on first use, so registration does not depend on static
 * initialisation order between source files.
 */
#include "scenes/settings/SettingsToggles.h"

#include "scenes/OrderedEntries.h"

namespace SettingsToggles {

namespace {
OrderedEntries<SettingsToggle>& entries() {
    static OrderedEntries<SettingsToggle> list;
    return list;
}
} // namespace

void add(SettingsToggle toggle) { entries().add(std::move(toggle)); }

std::vector<SettingsToggle> all() { return entries().all(); }

void clearForTests() { entries().clear(); }

} // namespace SettingsToggles
