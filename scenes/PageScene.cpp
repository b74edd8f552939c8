// The pages' shared opening and closing.
#include "scenes/PageScene.h"

#include "app/bridges/BellwickGateway.h"
#include "app/sounds/SoundsManager.h"
#include "engine/sdl/Label.h"
#include "scenes/PageParts.h"
#include "scenes/SceneManager.h"
#include "widgets/topbar/TopBarNode.h"

// Draws what the pages share and keeps the view name that onEnter() logs, so openPage() has to run
// before the page is entered. The close button and the back key both end in close(), where closed_
// lets one call through.
void PageScene::openPage(std::string const& title, std::string viewName) {
    viewName_ = std::move(viewName);
    createBackground(this, 0, "back-main.jpg", eng::Size());
    createTopBar(this, this, kZOrderTopBar);
    if (objTopBar() != nullptr) {
        objTopBar()->closeButton_show([this] { close(); });
    }
    eng::Size const area = contentSize();
    eng::Label* heading = PageParts::label(title, 0.8f, PageParts::kGold, {0.5f, 0.5f});
    // With kTopBarRoom at 120 the title's centre lies 92 below the top edge.
    heading->setPosition(area.width * 0.5f, area.height - kTopBarRoom + 28.0f);
    addChild(heading, kZOrderContent);
}

void PageScene::onEnter() {
    DummyScene::onEnter();
    BellwickGateway::gateway()->logAppView(viewName_);
}

bool PageScene::onBackKey() {
    close();
    return true;
}

void PageScene::close() {
    if (closed_) {
        return; // the close button and Escape in the same frame
    }
    // Set before the pop, so a call arriving during it is already turned away.
    closed_ = true;
    SceneManager::manager()->popOneScene();
    SoundsManager::fxPlayButtonClick();
}
