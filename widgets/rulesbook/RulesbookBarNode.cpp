// Rules book: backdrop, pages and their buttons, and the two ways to close.
#include "widgets/rulesbook/RulesbookBarNode.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "app/graphics/GraphicsExt.h"
#include "app/sounds/SoundsManager.h"
#include "app/startup/Dim.h"
#include "app/graphics/HelperLabel.h"
#include "core/ModelBuilder_BasicGame.h"
#include "engine/base/EventDispatcher.h"
#include "engine/sdl/Label.h"
#include "engine/sdl/Menu.h"
#include "engine/sdl/Sprite.h"
#include "scenes/framework/GameEventsProtocol.h"
#include "widgets/topbar/TopBarNode.h"

namespace {

// The backdrop box is 100 x 100, scaled to twice the work area and a little more: it covers the screen
// from wherever the book stands on it. Not more: a scaled copy reaching past the frame costs the software
// renderer a temporary surface of its whole size every frame (a box 10000 pixels wide took 0.5 s a frame).
constexpr float kBackdropBoxSize = 100.0f;
constexpr float kBackdropCover = 2.1f;
const eng::Vec2 kCloseButtonPoint(0, 200);
const eng::Vec2 kPageButtonsPoint(0, -50);
constexpr float kKeysScale = 0.44f;
constexpr float kKeysTopGap = 4.0f;       // between the page and the keys' first line
constexpr float kKeysBottomMargin = 3.0f; // between the last line and the screen's edge
constexpr float kKeysSmallestScale = 0.3f;
constexpr float kKeysStripWidth = 1400.0f;
constexpr uint8_t kKeysStripOpacity = 215;

} // namespace

RulesbookBarNode* RulesbookBarNode::create() { return eng::make<RulesbookBarNode>(); }

void RulesbookBarNode::initialize(GameEventsProtocol* eventsProtocol, int page) {
    DummyBarNode::initialize(eventsProtocol);
    currentPage_ = page;
    pagesCount_ = ModelBuilder_BasicGame::getRulesPagesCount();
    setContentSize(eng::Size(960, 480));

    eng::Sprite* box = GraphicsExt::createSpriteSafely("box100black.png");
    box->setOpacity(kBackdropOpacity);
    box->setPosition(0, 0);
    backdropItem_ = eng::MenuItemSprite::create(box, [this](eng::MenuItem*) { clickOnBackground(); });
    eng::Size const area = Dim::getWorkareaSize();
    backdropItem_->setScale(area.width * kBackdropCover / kBackdropBoxSize, area.height * kBackdropCover / kBackdropBoxSize);
    backdropItem_->setPointerButton(false);
    backdropItem_->setTakesFocus(false); // it only catches the taps
    eng::Menu* backdrop = eng::Menu::createWithItems(backdropItem_);
    backdrop->setPosition(0, 0);
    addChild(backdrop, kZOrderBackdrop);

    // The mouse wheel anywhere over the book turns its pages: down (towards the player) the next one.
    eng::Node* wheel = eng::make<eng::Node>();
    addChild(wheel, kZOrderButtons + 1); // asked before the page's buttons: over them too
    auto* turning = eng::TouchListener::create();
    turning->onWheel = [this](eng::Vec2, int steps) {
        // A flick of several notches turns to its page at once: one page built, one click.
        int const page = std::clamp(currentPage_ - steps, 1, pagesCount_);
        if (page != currentPage_) {
            showPage(page);
            SoundsManager::fxPlayButtonClick();
        }
        return true;
    };
    wheel->addTouchListener(turning);

    showPage(currentPage_);
}

void RulesbookBarNode::openWithAnimation() {
    TopBarNode* topBar = protocol != nullptr ? protocol->objTopBar() : nullptr;
    if (topBar == nullptr) {
        return;
    }
    topBarCloseButton_ = topBar->closeButton_show([this] {
        closeWithAnimationAndDrop();
        SoundsManager::fxPlayButtonClick();
    });
}

void RulesbookBarNode::showPage(int page) {
    currentPage_ = std::clamp(page, 1, std::max(1, pagesCount_));
    if (pageLayer_ != nullptr) {
        pageLayer_->removeFromParent();
    }
    prevItem_ = nullptr;
    nextItem_ = nullptr;
    pageLayer_ = eng::make<eng::Node>();
    pageLayer_->setPosition(0, 0);
    addChild(pageLayer_, kZOrderPage);

    eng::Sprite* image = GraphicsExt::createSpriteSafely("paytable/page" + std::to_string(currentPage_) + ".png");
    image->setPosition(0, 0);
    pageLayer_->addChild(image);
    if (currentPage_ == pagesCount_) {
        // Under the last page, the keyboard's keys.
        // They hang under the page, drawn smaller when their lines would run past the screen's bottom edge.
        keysLabel_ = HelperLabel::create(kKeysText, kKeysScale);
        float const pageBottom = -image->contentSize().height * 0.5f;
        float const lines = keysLabel_->contentSize().height;
        float scale = kKeysScale;
        if (parent() != nullptr && lines > 0) {
            float const screenBottom = convertToNodeSpace(eng::Vec2(0, 0)).y;
            float const room = pageBottom - kKeysTopGap - kKeysBottomMargin - screenBottom;
            scale = std::clamp(room / lines, kKeysSmallestScale, kKeysScale);
        }
        keysLabel_->setScale(scale);
        keysLabel_->setPosition(0, pageBottom - kKeysTopGap - lines * scale * 0.5f);
        pageLayer_->addChild(keysLabel_, kZOrderButtons);
        // On a dark strip, so the bar under the book does not show through the letters.
        eng::Sprite* strip = GraphicsExt::createSpriteSafely("box100black.png");
        strip->setOpacity(kKeysStripOpacity);
        strip->setScale(kKeysStripWidth / 100.0f, (lines * scale + 8.0f) / 100.0f);
        strip->setPosition(keysLabel_->position());
        pageLayer_->addChild(strip, kZOrderButtons - 1);
    } else {
        keysLabel_ = nullptr;
    }

    closeItem_ = eng::MenuItemSprite::create(GraphicsExt::createSpriteSafely("paytable/button-close.png"),
                                             [this](eng::MenuItem*) { closeWithAnimationAndDrop(); });
    eng::Menu* closeMenu = eng::Menu::createWithItems(closeItem_);
    closeMenu->alignItemsHorizontally();
    closeMenu->setPosition(kCloseButtonPoint);
    pageLayer_->addChild(closeMenu, kZOrderButtons);

    if (pagesCount_ <= 1) {
        return;
    }
    prevItem_ = eng::MenuItemSprite::create(GraphicsExt::createSpriteSafely("paytable/button-prev.png"),
                                            [this](eng::MenuItem*) { clickOnPrevPage(); });
    nextItem_ = eng::MenuItemSprite::create(GraphicsExt::createSpriteSafely("paytable/button-next.png"),
                                            [this](eng::MenuItem*) { clickOnNextPage(); });
    prevItem_->setOpacity(currentPage_ == 1 ? kUnusableButtonOpacity : 255);
    nextItem_->setOpacity(currentPage_ == pagesCount_ ? kUnusableButtonOpacity : 255);
    // The unusable one still takes its tap (so the backdrop under it does not close the book), but is no button.
    prevItem_->setPointerButton(currentPage_ != 1);
    nextItem_->setPointerButton(currentPage_ != pagesCount_);
    eng::Menu* turns = eng::Menu::createWithItems(prevItem_, nextItem_);
    turns->alignItemsHorizontallyWithPadding(0);
    turns->setPosition(kPageButtonsPoint);
    pageLayer_->addChild(turns, kZOrderButtons);
}

void RulesbookBarNode::clickOnPrevPage() {
    if (currentPage_ <= 1) {
        return;
    }
    showPage(currentPage_ - 1);
    SoundsManager::fxPlayButtonClick();
}

void RulesbookBarNode::clickOnNextPage() {
    if (currentPage_ >= pagesCount_) {
        return;
    }
    showPage(currentPage_ + 1);
    SoundsManager::fxPlayButtonClick();
}

void RulesbookBarNode::clickOnBackground() { closeWithAnimationAndDrop(); }

bool RulesbookBarNode::onBackKey() {
    closeWithAnimationAndDrop();
    return true;
}

void RulesbookBarNode::closeWithAnimationAndDrop() {
    if (topBarCloseButton_ != nullptr) {
        if (TopBarNode* topBar = protocol != nullptr ? protocol->objTopBar() : nullptr) {
            topBar->closeButton_hide(topBarCloseButton_);
        }
        topBarCloseButton_ = nullptr;
    }
    removeFromParent();
}
