// Stepping, input injection and screenshots for tests and headless runs.
#include "engine/sdl/HeadlessDriver.h"

#include "engine/base/Director.h"
#include "engine/base/Scene.h"
#include "engine/sdl/FocusRing.h"
#include "engine/sdl/ImageLoader.h"
#include "engine/sdl/Label.h"
#include "engine/sdl/SpriteFrame.h"
#include "engine/sdl/TextureCache.h"

namespace eng {

// Resets the director first, so nothing from an earlier driver carries over. When the surface
// fails, neither the director nor the texture cache is given a renderer; ok() tells the caller.
HeadlessDriver::HeadlessDriver(int width, int height) : surface_(width, height) {
    Director& director = Director::instance();
    director.reset();
    director.setFrameSize(Size(float(width), float(height)));
    if (!surface_.ok()) return;
    director.setRenderer(&surface_.renderer());
    // Stepping then leaves a frame pending, and renderer() and capture() have it drawn before they
    // hand anything out.
    director.setDrawOnDemand(true);
    TextureCache::instance().setRenderer(&surface_.renderer());
    installFocusRing();
}

HeadlessDriver::~HeadlessDriver() {
    // This body runs before surface_ is destroyed, so the scene, sprite frames, fonts and textures
    // are let go while their SDL renderer still exists. Fonts hold references to their page
    // textures and are purged before the texture cache loses its renderer.
    Director::instance().reset();
    SpriteFrameCache::instance().removeSpriteFrames();
    FontCache::purge();
    TextureCache::instance().setRenderer(nullptr);
}

void HeadlessDriver::step(int frames, float dt) {
    for (int i = 0; i < frames; ++i) Director::instance().mainLoop(dt);
}

Vec2 HeadlessDriver::toScreen(Vec2 p) const {
    Director const& director = Director::instance();
    Scene const* scene = director.runningScene();
    Vec2 const world = scene ? scene->convertToWorldSpace(p) : p;
    // World y runs up and frame y runs down: in a 640 high frame, world y 600 becomes 40. With no
    // running scene the point is taken as world coordinates already.
    return {world.x, director.frameSize().height - world.y};
}

void HeadlessDriver::touchDown(Vec2 point) { Director::instance().handlePress(toScreen(point), PointerButton::Primary); }
void HeadlessDriver::secondaryClick(Vec2 point) { Director::instance().handlePress(toScreen(point), PointerButton::Secondary); }
void HeadlessDriver::touchMove(Vec2 point) { Director::instance().handleTouchMoved(toScreen(point)); }
void HeadlessDriver::touchUp(Vec2 point) { Director::instance().handleTouchEnded(toScreen(point)); }

void HeadlessDriver::moveMouse(Vec2 point) { Director::instance().handlePointerMoved(toScreen(point)); }
void HeadlessDriver::mouseLeaves() { Director::instance().handlePointerLeft(); }
void HeadlessDriver::wheel(Vec2 point, int steps) { Director::instance().handleWheel(toScreen(point), steps); }
Cursor HeadlessDriver::cursor() const { return Director::instance().eventDispatcher().cursor(); }

void HeadlessDriver::tap(Vec2 point) {
    // Both halves arrive with no frame between them; a test of a held press calls touchDown, step
    // and touchUp itself.
    touchDown(point);
    touchUp(point);
}

void HeadlessDriver::swipe(Vec2 from, Vec2 to, int moves) {
    touchDown(from);
    for (int i = 1; i <= moves; ++i) {
        // Counting from 1 makes the last move land on `to`: five moves from x 0 to 100 go to 20,
        // 40, 60, 80 and 100. With `moves` 0 there is no move and no frame, just down and up.
        float const f = float(i) / float(moves);
        touchMove(from + (to - from) * f);
        step();
    }
    touchUp(to);
}

void HeadlessDriver::pressKey(KeyCode key) {
    Director::instance().handleKeyPressed(key);
    Director::instance().handleKeyReleased(key);
}

SdlRenderer& HeadlessDriver::renderer() {
    Director::instance().drawPendingFrame();
    return surface_.renderer();
}

RgbaImage HeadlessDriver::capture() {
    Director::instance().drawPendingFrame();
    return surface_.capture();
}

void HeadlessDriver::keyDown(KeyCode key) { Director::instance().handleKeyPressed(key); }
void HeadlessDriver::keyUp(KeyCode key) { Director::instance().handleKeyReleased(key); }

namespace {

SDL_Event padEvent(Uint32 type, int pad, SDL_GameControllerButton button) {
    // SDL_Event is a union, so only the member that belongs to the type is filled in: cdevice for
    // a removal, cbutton for a button. The rest stays zero.
    SDL_Event e{};
    e.type = type;
    if (type == SDL_CONTROLLERDEVICEREMOVED) {
        e.cdevice.which = pad;
    } else {
        e.cbutton.which = pad;
        e.cbutton.button = Uint8(button);
        e.cbutton.state = type == SDL_CONTROLLERBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    }
    return e;
}

} // namespace

void HeadlessDriver::padButtonDown(SDL_GameControllerButton button, int pad) {
    // Given straight to the mapping, not through SDL's event queue, so it takes effect before the
    // call returns and needs no real pad.
    pads_.handleEvent(padEvent(SDL_CONTROLLERBUTTONDOWN, pad, button));
}

void HeadlessDriver::padButtonUp(SDL_GameControllerButton button, int pad) {
    pads_.handleEvent(padEvent(SDL_CONTROLLERBUTTONUP, pad, button));
}

void HeadlessDriver::padButton(SDL_GameControllerButton button, int pad) {
    padButtonDown(button, pad);
    padButtonUp(button, pad);
}

void HeadlessDriver::padRemoved(int pad) {
    // A removal carries no button, so the one passed here goes unused.
    pads_.handleEvent(padEvent(SDL_CONTROLLERDEVICEREMOVED, pad, SDL_CONTROLLER_BUTTON_INVALID));
}

Color4B HeadlessDriver::pixelAt(int x, int y) {
    // Each call copies the whole frame; to check many pixels, call capture() once and read from
    // that.
    RgbaImage const frame = capture();
    if (x < 0 || y < 0 || x >= frame.width || y >= frame.height) return {0, 0, 0, 0};
    // Rows are packed at four bytes a pixel: in a 1136 wide frame, pixel (3, 2) starts at (2 *
    // 1136 + 3) * 4 = 9100. Points outside the frame have already returned transparent black.
    uint8_t const* p = &frame.pixels[(size_t(y) * size_t(frame.width) + size_t(x)) * 4];
    return {p[0], p[1], p[2], p[3]};
}

bool HeadlessDriver::saveScreenshot(std::string const& path) { return saveImagePng(capture(), path); }

} // namespace eng
