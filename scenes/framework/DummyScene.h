// The base of every screen: a full-screen layer that is also its GameEventsProtocol.
//
// A scene class has a static createScene(...) that makes the layer, calls its
// onCreate(...) and wraps it as the only child of an engine scene. While the
// layer is on the stage it is the settings store's active scene (its save
// timer runs there); leaving the stage saves at once.
//
// Escape is the back key: it goes to the front-most popup over the scene
// (BackKey.h), and when no popup takes it, to onBackKey(). Enter and Space
// press the front-most popup's one plain answer when they are let go on the
// popup they went down on. The screen is the keyboard focus's layer of buttons
// below its popups (KeyboardFocus.h).
#pragma once

#include "engine/base/KeyboardFocus.h"
#include "engine/base/Scene.h"
#include "scenes/framework/BackKey.h"
#include "scenes/framework/GameEventsProtocol.h"

namespace eng {
class Scene;
}

class DummyScene : public eng::Layer, public GameEventsProtocol, public eng::FocusScope {
public:
    // Work-area size, anchor and position (0, 0), work-area scale, the back key. Subclasses call it first.
    virtual void onCreate();
    DummyScene* objScene() override { return this; }

    void onEnter() override;
    void onExit() override;

    // Escape: the front-most popup first, then the scene's own onBackKey().
    void handleBackKey();
    // Escape with no popup up; the base does nothing.
    virtual bool onBackKey() { return false; }
    // A modal popup (notification, dialog, rules book) is up over the scene.
    bool isModalPopupShown() const;

    // Wraps a layer as the only child of a new engine scene.
    static eng::Scene* wrapInScene(DummyScene* layer);

private:
    BackKey::ConfirmKey confirmKey_; // Enter or Space, from its press to its release
    BackKey::HeldKey backKey_;       // Escape, from its press to its release
};
