// Game controllers (SDL's GameController: the usual pads), plugged in before
// the start or at any time, as the game's own keys. Each button stands for a
// key the game already knows, so every screen and the keyboard focus take a
// pad with no code of their own:
//
//   A Enter (press), B the back key (Escape), X A (the auto-spin panel),
//   Y T (turbo), Start Space (spin), the D-pad the arrow keys, the left and
//   right shoulder buttons Down and Up (the bet - and +).
//
// A button going down is the key going down, coming up the key coming up, so
// holding A or Start works like holding Enter or Space (auto-spin after half
// a second). Two buttons held for one key (the D-pad's down and the left
// shoulder) make one press, released with the last of them; a pad pulled out
// releases what it held.
#pragma once

#include <SDL.h>

#include <utility>
#include <vector>

#include "engine/base/EventDispatcher.h"

namespace eng {

class GameControllers {
public:
    GameControllers() = default;
    ~GameControllers();
    GameControllers(GameControllers const&) = delete;
    GameControllers& operator=(GameControllers const&) = delete;

    // Starts SDL's controller support (the pads already plugged in then come as
    // added events); false, logged, when the system has none.
    bool open();
    void close();
    // A controller's event (added, removed, a button): true when it was one.
    // Buttons go to the director as its key presses and releases.
    bool handleEvent(SDL_Event const& event);
    size_t connected() const { return pads_.size(); }

    // The key a button stands for; Unknown for the buttons that have none (Back, Guide, the sticks).
    static KeyCode keyFor(SDL_GameControllerButton button);

private:
    struct Held {
        SDL_JoystickID pad;
        int button;
        KeyCode key;
    };
    void press(SDL_JoystickID pad, int button);
    void release(SDL_JoystickID pad, int button);
    void releaseAllOf(SDL_JoystickID pad);
    bool keyHeld(KeyCode key) const;

    std::vector<std::pair<SDL_JoystickID, SDL_GameController*>> pads_;
    std::vector<Held> held_;
    bool started_ = false;
};

} // namespace eng
