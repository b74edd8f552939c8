// Where the game keeps its settings file.
//
// In order: the folder set with setDataDirOverride() (the --data-dir option),
// $SLOTGAME_DATA_DIR, $XDG_DATA_HOME/slotgame, ~/.local/share/slotgame. The home
// is $HOME, or the user's home from the user database when HOME is unset or not a
// full path; a relative XDG_DATA_HOME is ignored.
#pragma once

#include <string>

namespace eng {

// The folder given on the command line; an empty text removes the override.
void setDataDirOverride(std::string const& folder);

// The user's home: $HOME when it is a full path, else the one the user database gives
// (HOME unset, as under `env -i` or some launchers), so the save never follows the working folder.
std::string homeFolder();

// The folder of the game's saved data (not created here).
std::string dataDirectory();

// The settings file inside dataDirectory().
std::string settingsFilePath();

// Creates the missing folders of `folder`, each 0700 (the save holds the
// player's id); false with the reason in plain words when one cannot be made.
bool makePrivateFolders(std::string const& folder, std::string* problem);

} // namespace eng
