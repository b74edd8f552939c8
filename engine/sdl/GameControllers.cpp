// Pads plugged and pulled, their buttons as the director's keys.
#include "engine/sdl/GameControllers.h"

#include <algorithm>

#include "engine/base/Director.h"
#include "engine/base/Log.h"

namespace eng {

GameControllers::~GameControllers() { close(); }

bool GameControllers::open() {
    // A repeated call must not initialise the subsystem again, because close() quits it only once.
    if (started_) return true;
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        log("INPUT: no game controllers (%s)", SDL_GetError());
        return false;
    }
    started_ = true;
    return true;
}

// Held buttons are released first, so the director is not left with keys down. Each turn removes
// at least the front entry, so the loop ends. The pads are closed while the subsystem still runs,
// and a second call finds nothing left to do.
void GameControllers::close() {
    while (!held_.empty()) releaseAllOf(held_.front().pad);
    for (auto& pad : pads_) SDL_GameControllerClose(pad.second);
    pads_.clear();
    if (started_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    started_ = false;
}

// Several buttons can share one key: the right shoulder and the D-pad's up both give Up. That is
// why presses are tracked per button and keyHeld() asks per key.
KeyCode GameControllers::keyFor(SDL_GameControllerButton button) {
    switch (button) {
    case SDL_CONTROLLER_BUTTON_A: return KeyCode::Enter;
    case SDL_CONTROLLER_BUTTON_B: return KeyCode::Back;
    case SDL_CONTROLLER_BUTTON_X: return KeyCode::A;
    case SDL_CONTROLLER_BUTTON_Y: return KeyCode::T;
    case SDL_CONTROLLER_BUTTON_START: return KeyCode::Space;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return KeyCode::Up;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return KeyCode::Down;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return KeyCode::Left;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return KeyCode::Right;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return KeyCode::Down;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return KeyCode::Up;
    default: return KeyCode::Unknown;
    }
}

bool GameControllers::keyHeld(KeyCode key) const {
    return std::any_of(held_.begin(), held_.end(), [key](Held const& h) { return h.key == key; });
}

// The director hears of a key only when its first button goes down. With D-pad up held, pressing
// the right shoulder adds an entry but sends nothing; Up is released only when both buttons are
// up.
void GameControllers::press(SDL_JoystickID pad, int button) {
    KeyCode const key = keyFor(SDL_GameControllerButton(button));
    if (key == KeyCode::Unknown) return;
    for (Held const& h : held_) {
        if (h.pad == pad && h.button == button) return; // already down
    }
    // Has to be asked before the new entry is added, or the key would already count as held.
    bool const first = !keyHeld(key);
    held_.push_back({pad, button, key});
    if (first) Director::instance().handleKeyPressed(key);
}

void GameControllers::release(SDL_JoystickID pad, int button) {
    auto const it = std::find_if(held_.begin(), held_.end(),
                                 [&](Held const& h) { return h.pad == pad && h.button == button; });
    // Buttons without a key were never recorded, and those of a removed pad are already gone, so
    // their release is ignored.
    if (it == held_.end()) return;
    // Copied because erasing the entry invalidates the iterator.
    KeyCode const key = it->key;
    held_.erase(it);
    if (!keyHeld(key)) Director::instance().handleKeyReleased(key);
}

void GameControllers::releaseAllOf(SDL_JoystickID pad) {
    // The buttons are collected first because release() erases from held_, which must not happen
    // while looping over it.
    std::vector<int> buttons;
    for (Held const& h : held_) {
        if (h.pad == pad) buttons.push_back(h.button);
    }
    for (int button : buttons) release(pad, button);
}

// Answers true for each controller event type handled here, even when it changes nothing, and
// false for other events.
bool GameControllers::handleEvent(SDL_Event const& event) {
    switch (event.type) {
    case SDL_CONTROLLERDEVICEADDED: {
        // `which` is the device index here; the pad is known by its instance id from then on.
        if (!started_ || !SDL_IsGameController(event.cdevice.which)) return true;
        SDL_GameController* controller = SDL_GameControllerOpen(event.cdevice.which);
        if (controller == nullptr) {
            log("INPUT: a game controller could not be opened (%s)", SDL_GetError());
            return true;
        }
        SDL_JoystickID const id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
        if (std::any_of(pads_.begin(), pads_.end(), [id](auto const& p) { return p.first == id; })) {
            // SDL counts how often a controller is opened, so this gives back only the extra
            // opening and the stored pointer stays valid.
            SDL_GameControllerClose(controller); // opened twice: the first stays
        } else {
            pads_.emplace_back(id, controller);
            char const* name = SDL_GameControllerName(controller);
            log("INPUT: game controller %s connected", name != nullptr ? name : "(no name)");
        }
        return true;
    }
    case SDL_CONTROLLERDEVICEREMOVED: {
        SDL_JoystickID const id = event.cdevice.which;
        // A pulled pad may send no button-up events, so its keys are released here; otherwise they
        // would stay held. Unlike on arrival, `which` is already the instance id.
        releaseAllOf(id);
        auto const it = std::find_if(pads_.begin(), pads_.end(), [id](auto const& p) { return p.first == id; });
        if (it != pads_.end()) {
            SDL_GameControllerClose(it->second);
            pads_.erase(it);
            log("INPUT: a game controller was disconnected");
        }
        return true;
    }
    case SDL_CONTROLLERBUTTONDOWN: press(event.cbutton.which, event.cbutton.button); return true;
    case SDL_CONTROLLERBUTTONUP: release(event.cbutton.which, event.cbutton.button); return true;
    default: return false;
    }
}

} // namespace eng
