// The settings store's problems, told in the game.
//
// The store posts eng::StoreReports (engine/base/StoreReports.h); start-up
// takes them twice a second and shows them: a dialog of the game for a damaged
// save, a save that cannot be written or a failed write, and for saved values
// that could not be read; a toast when saving works again. A save that cannot be
// read now gets a dialog with Try again (and Play on); when it reads again with
// values the game was not given, the game goes on from them (setReloadGame).
// Reports that arrive together share one dialog per kind. Dialogs wait until
// the game's art is loaded (the loader's sheets) so they are drawn in the
// game's look, for at most a few seconds.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/base/StoreReports.h"

namespace StoreAlerts {

struct Alert {
    std::string title;
    std::string message;
    bool toast = false; // a short notice instead of a dialog
    bool retry = false; // the save cannot be read now: "Try again" reads it again
};

// What the game shows for these reports, in order.
std::vector<Alert> alertsFor(std::vector<eng::StoreReport> const& reports);

// A path as the player reads it: the home folder as "~".
std::string shownPath(std::string const& path);

// `text` (a path, which has no spaces to wrap at) in about `most` bytes of a
// dialog: longer, its start and its end with "…" between them.
std::string fitLine(std::string const& text, size_t most = 36);

// The dialog asked before the game ends with changes its save at `path` could
// not take: what is lost and why (the latest report that the save cannot be
// written). Reports still waiting are taken now; all but those of saving are
// shown as usual, since this dialog tells that one. The caller shows it; it
// counts as shown.
Alert unsavedAtEnd(std::string const& path);

// What was shown since start(), oldest first (at most the last 16).
std::vector<Alert> const& shown();

// What makes the game read its values from the save again and start over from
// the loader, once the save reads again with values it was not given.
void setReloadGame(std::function<void()> reload);

// "Try again" on a save that cannot be read: the store reads it again; shows the
// dialog again while it still cannot. True when it can be read.
bool tryReadingAgain();

// Starts showing the store's reports (start-up calls it once the platform's
// screens are installed); stop() ends it.
void start();
void stop();

} // namespace StoreAlerts
