// Loads the game's sprite sheets: "<name>.plist" with its encrypted texture
// archive "<name>.pvr.ccz" (the key is handed to the engine at start-up).
#pragma once

#include <string>

class SpriteBatchesManager {
public:
    static SpriteBatchesManager* manager();

    // Adds the sheet's frames to the frame cache and keeps its texture loaded;
    // false when the sheet could not be loaded (the engine logs why).
    bool loadSpriteBatch(std::string const& name);

private:
    SpriteBatchesManager() = default;
};
