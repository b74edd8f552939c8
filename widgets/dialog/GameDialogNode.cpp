// In-game dialog: backdrop, panel, texts, buttons, Escape.
#include "widgets/dialog/GameDialogNode.h"

#include <algorithm>

#include "app/graphics/GraphicsExt.h"
#include "app/graphics/HelperLabel.h"
#include "app/graphics/HelperUI.h"
#include "app/sounds/SoundsManager.h"
#include "app/startup/Dim.h"
#include "engine/base/Actions.h"
#include "engine/base/Ease.h"
#include "engine/sdl/Label.h"
#include "engine/sdl/Menu.h"
#include "engine/sdl/Sprite.h"
#include "widgets/buttons/GameButtonNode.h"

namespace {

// Builds a modal question box, fits its buttons into the panel and closes on the first accepted
// press. present() stores the buttons and sizes the dialog before calling build(), which reads
// both. Menu taps and Escape meet in press(), where closed_ lets a single press through. items_ is
// filled in the order of buttons_, so one index serves both.
constexpr uint8_t kBackdropOpacity = 170;
constexpr float kTitleScale = 0.95f;
constexpr float kMessageScale = 0.72f;
constexpr float kButtonScale = 0.8f;
constexpr float kButtonGap = 40.0f;
// A row that would not fit in the panel (three buttons) is drawn smaller, with closer buttons,
// so that it keeps this much of the panel's rim free on either side.
constexpr float kCrowdedButtonGap = 20.0f;
constexpr float kRowSideMargin = 36.0f;
constexpr float kSmallestButtonScale = 0.5f; // a row too long even then sticks out rather than turn unreadable
constexpr float kOpenSeconds = 0.3f;

} // namespace

GameDialogNode* GameDialogNode::present(eng::Node* scene, std::string const& title, std::string const& message,
                                        std::vector<Button> buttons, size_t backButton, int zOrder) {
    if (scene == nullptr) {
        return nullptr;
    }
    auto* dialog = eng::make<GameDialogNode>();
    dialog->buttons_ = std::move(buttons);
    dialog->backButton_ = backButton;
    // build() centres the body by the dialog's own size, so the size has to be set before it runs.
    dialog->setContentSize(scene->contentSize());
    dialog->setPosition(0, 0);
    scene->addChild(dialog, zOrder);
    dialog->build(title, message);
    return dialog;
}

void GameDialogNode::build(std::string const& title, std::string const& message) {
    eng::Vec2 const centre = Dim::getSpriteCenter(this);

    HelperUI::addModalBackdrop(this, kBackdropOpacity, 0);

    eng::Node* body = eng::make<eng::Node>();
    body->setPosition(centre);
    addChild(body, 1);

    panel_ = GraphicsExt::createSpriteSafely("basic/dialog-panel.png", false);
    panel_->setPosition(0, 0);
    body->addChild(panel_);
    eng::Size const panelSize = panel_->contentSize();
    // The panel is centred on the body's origin, so its edges lie at +top and -top and the offsets
    // below count inwards from them.
    float const top = panelSize.height * 0.5f;

    titleLabel_ = HelperLabel::create(title, kTitleScale);
    titleLabel_->setPosition(0, top - 63);
    body->addChild(titleLabel_, 1);

    messageLabel_ = HelperLabel::create(message, kMessageScale);
    // The wrap width is in unscaled label units, hence the division. A panel 720 wide leaves 640,
    // which is passed as about 889 and drawn 640 wide at scale 0.72.
    messageLabel_->setMaxLineWidth((panelSize.width - 80) / kMessageScale);
    messageLabel_->setPosition(0, 12);
    body->addChild(messageLabel_, 1);

    std::vector<eng::MenuItem*> items;
    float buttonsWidth = 0;
    for (size_t i = 0; i < buttons_.size(); ++i) {
        GameButtonNode* image = GameButtonNode::create(buttons_[i].title, 0);
        auto* item = eng::MenuItemSprite::create(image, [this, i](eng::MenuItem*) {
            // The dialog may be gone once press() returns, so only a static call that needs no
            // captured value follows.
            press(i);
            SoundsManager::fxPlayButtonClick();
        });
        // Widths are summed before any scaling, as fitButtonRow() expects.
        buttonsWidth += item->contentSize().width;
        items.push_back(item);
        items_.push_back(item);
    }
    RowFit const fit = fitButtonRow(buttonsWidth, items.size(), panelSize.width);
    for (eng::MenuItem* item : items) {
        item->setScale(fit.scale);
    }
    eng::Menu* row = eng::Menu::create(items);
    row->alignItemsHorizontallyWithPadding(fit.gap);
    row->setPosition(0, -top + 66);
    body->addChild(row, 2);

    // Only the body grows, so the backdrop keeps its full size during the opening.
    body->setScale(0.85f);
    body->runAction(eng::EaseOut::create(eng::ScaleTo::create(kOpenSeconds, 1.0f), 2.0f));
}

GameDialogNode::RowFit GameDialogNode::fitButtonRow(float buttonsWidth, size_t count, float panelWidth) {
    float const gaps = count > 1 ? static_cast<float>(count - 1) : 0.0f;
    RowFit fit{kButtonScale, kButtonGap};
    float const room = panelWidth - 2 * kRowSideMargin;
    // A row without width returns here too, which keeps the division below from dividing by zero.
    if (buttonsWidth <= 0 || buttonsWidth * kButtonScale + gaps * kButtonGap <= room) {
        return fit;
    }
    fit.gap = kCrowdedButtonGap;
    // Three buttons of 260 in a panel 640 wide have 568 of room but need 704 at the usual size, so
    // the scale becomes (568 - 40) / 780, about 0.68. The upper limit matters when the closer gap
    // alone is enough: a total width of 650 would give 0.81 and stays at 0.8.
    fit.scale = std::clamp((room - gaps * fit.gap) / buttonsWidth, kSmallestButtonScale, kButtonScale);
    return fit;
}

void GameDialogNode::press(size_t index) {
    if (closed_ || index >= buttons_.size()) {
        return;
    }
    // Set before the action runs, so a press that arrives from inside it does nothing.
    closed_ = true;
    // Leaving the parent may drop the last reference, and this one holds the dialog until the
    // action has returned.
    eng::RefPtr<GameDialogNode> const keepAlive(this);
    std::function<void()> const action = buttons_[index].action;
    removeFromParent();
    if (action) {
        action();
    }
}

eng::Node* GameDialogNode::preferredFocus() const {
    return backButton_ < items_.size() ? items_[backButton_] : nullptr;
}

bool GameDialogNode::onBackKey() {
    // The answer is true even when press() ignored the index or the dialog was already closed.
    press(backButton_);
    return true;
}

eng::Vec2 GameDialogNode::buttonCentre(size_t index) const {
    if (index >= items_.size()) {
        return {-1, -1};
    }
    eng::MenuItemSprite const* item = items_[index];
    // Half the unscaled size is the centre in the item's own space, and the conversion applies the
    // item's scale.
    eng::Size const size = item->contentSize();
    return item->convertToWorldSpace({size.width / 2, size.height / 2});
}
