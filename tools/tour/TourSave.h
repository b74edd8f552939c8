// The tour's own save folder (DIR/save), started empty on every run.
//
// The tour empties the folder only when it made it: it leaves a marker file
// inside, and refuses a folder without one that holds anything, so
// `slotgame --tour ~` can never delete a player's ~/save.
#pragma once

#include <string>

namespace tour {

inline constexpr char kSaveMarkerName[] = ".slotgame-tour-save";

// Makes `saveDir` an empty folder with the marker in it. False, with the
// reason in `error`, when it holds something the tour did not make (nothing
// is deleted then) or cannot be made.
bool prepareFreshSave(std::string const& saveDir, std::string& error);

} // namespace tour
