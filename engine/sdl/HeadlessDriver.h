// The test hook: runs the engine on a headless frame with a stepped clock.
//
// Creating a driver puts a software frame of the given size under the director
// and the texture cache; destroying it resets the director and empties the
// sprite-frame, font and texture caches. Input is given at work-area points,
// the coordinates a scene lays itself out in: they go through the running
// scene's transform (its scale) to frame pixels. One driver at a time. The
// keyboard focus draws its ring (FocusRing.h) as in the window.
//
// A frame's pixels are made only when someone looks at them (capture, a pixel,
// a screenshot, the renderer), and always show the frame as it was drawn:
// drawing every stepped frame in software was most of a test's time.
#pragma once

#include <string>

#include "engine/base/EventDispatcher.h"
#include "engine/base/Geometry.h"
#include "engine/sdl/GameControllers.h"
#include "engine/sdl/HeadlessSurface.h"

namespace eng {

class HeadlessDriver {
public:
    explicit HeadlessDriver(int width = 1136, int height = 640);
    ~HeadlessDriver();
    HeadlessDriver(HeadlessDriver const&) = delete;
    HeadlessDriver& operator=(HeadlessDriver const&) = delete;

    bool ok() const { return surface_.ok(); }
    // The renderer, with the last frame drawn.
    SdlRenderer& renderer();

    // Runs `frames` frames of `dt` seconds each (update and draw).
    void step(int frames = 1, float dt = 1.0f / 60.0f);

    // Input at work-area points of the running scene.
    void touchDown(Vec2 point);
    void touchMove(Vec2 point);
    void touchUp(Vec2 point);
    void tap(Vec2 point);
    // Down at `from`, `moves` moves evenly to `to` with a frame after each, up at `to`.
    void swipe(Vec2 from, Vec2 to, int moves = 5);
    void pressKey(KeyCode key);
    // A key going down and coming up on their own (a hold: steps between them).
    void keyDown(KeyCode key);
    void keyUp(KeyCode key);
    // A game controller's button, through the same mapping as the window's pads (GameControllers.h):
    // down, up, or both at once; `pad` tells two pads apart. Pulling a pad out releases what it held.
    void padButtonDown(SDL_GameControllerButton button, int pad = 0);
    void padButtonUp(SDL_GameControllerButton button, int pad = 0);
    void padButton(SDL_GameControllerButton button, int pad = 0);
    void padRemoved(int pad = 0);
    // The right mouse button at a work-area point.
    void secondaryClick(Vec2 point);
    // The mouse pointer (no button down) moved to a work-area point, or out of the window.
    void moveMouse(Vec2 point);
    void mouseLeaves();
    // The mouse wheel at a work-area point (the pointer moves there first), `steps` notches, up positive.
    void wheel(Vec2 point, int steps);
    // The cursor a window would show now: the hand over what can be clicked, else the arrow.
    Cursor cursor() const;

    // Work-area point -> frame pixel (origin top-left, y down).
    Vec2 toScreen(Vec2 workAreaPoint) const;

    // The last drawn frame.
    RgbaImage capture();
    Color4B pixelAt(int x, int y); // frame pixel, origin top-left
    bool saveScreenshot(std::string const& path);

private:
    HeadlessSurface surface_;
    GameControllers pads_;
};

} // namespace eng
