// The base of the game's pages (history, statistics, settings).
//
// A page is pushed over the main menu or the game screen. Every page opens
// alike: the menu's background, the top bar with its close button and the
// page's title under it. The close button and Escape pop the page once (both
// in the same frame pop it only once), with a click. Its visit is logged
// under the page's view name.
#pragma once

#include <string>

#include "scenes/framework/DummyScene.h"

class PageScene : public DummyScene {
public:
    void onEnter() override;
    bool onBackKey() override;
    // Back to the scene below; a second call does nothing.
    void close();

    static constexpr int kZOrderContent = 1000;
    static constexpr int kZOrderTopBar = 8000;
    // What the top bar and the page's title take from the top of the work area.
    static constexpr float kTopBarRoom = 120.0f;

protected:
    // The opening every page shares (after DummyScene::onCreate()): background,
    // top bar with its close button, `title` centred below the bar. Visits are
    // logged as `viewName`.
    void openPage(std::string const& title, std::string viewName);
    // The page has left by another way (a reset starts the game afresh): close() does nothing any more.
    void markClosed() { closed_ = true; }

private:
    std::string viewName_;
    bool closed_ = false;
};
