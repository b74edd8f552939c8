// Auto-spin panel: backdrop, panel, the rows of choices, Start and Cancel.
#include "widgets/gameplaybar/AutoSpinPanelNode.h"

#include <string>

#include "app/graphics/GraphicsExt.h"
#include "app/graphics/HelperLabel.h"
#include "app/graphics/HelperUI.h"
#include "app/sounds/SoundsManager.h"
#include "app/startup/Dim.h"
#include "core/UserMoney.h"
#include "engine/base/Actions.h"
#include "engine/base/Ease.h"
#include "engine/sdl/Label.h"
#include "engine/sdl/Menu.h"
#include "engine/sdl/Sprite.h"
#include "state/PlaySettings.h"
#include "state/UserVarsManager.h"
#include "widgets/buttons/GameButtonNode.h"

namespace {

// Lays out rows of choice buttons with Start and Cancel and turns the chosen buttons into
// AutoSpinOptions. chosen_ holds one index per row into the list from rowValues(), which also
// supplies the button titles, the saved values and the options. present() loads the saved choices
// before build(), because build() ends by marking them through refreshChoices(). A tap on a choice
// goes through choose(). Start saves, closes and then calls the start action, while Cancel and
// Escape only close.
constexpr uint8_t kBackdropOpacity = 170;
constexpr float kPanelScaleX = 1.5f;
constexpr float kPanelScaleY = 1.45f;
constexpr float kTitleScale = 0.95f;
constexpr float kRowLabelScale = 0.58f;
constexpr float kChoiceScale = 0.33f;
// Applied inside a chip that is itself drawn at kChoiceScale, so a title ends up at 1.25 x 0.33,
// about 0.41 of its natural size.
constexpr float kChoiceTitleScale = 1.25f;
constexpr float kChoiceGap = 8.0f;
// A choice's title takes at most this share of its chip's width (a balance choice at the highest
// stakes, "$ 500'000'000", is drawn smaller to stay inside).
constexpr float kChoiceTitleRoom = 0.92f;
constexpr uint8_t kUnchosenOpacity = 105;
constexpr float kButtonScale = 0.8f;
constexpr float kOpenSeconds = 0.3f;
constexpr float kLabelsX = -425.0f;
constexpr float kChoicesX = -135.0f;
constexpr float kRowsTop = 102.0f;
constexpr float kRowStep = 55.0f;

// Indexed by Row, so the order has to follow the enum.
char const* const kRowTitles[AutoSpinPanelNode::kRowCount] = {
    "Spins", "Stop when a feature starts", "Stop on a win of", "Stop if the balance falls by",
    "Stop if the balance rises by"};

// Lists a row's values in button order. The loss and gain rows share the balance choices through
// the default case, and the feature row uses 0 for off and 1 for on.
std::vector<int> rowValues(AutoSpinPanelNode::Row row) {
    switch (row) {
    case AutoSpinPanelNode::kRowSpins: return {std::begin(AutoSpinPlan::kSpinChoices), std::end(AutoSpinPlan::kSpinChoices)};
    case AutoSpinPanelNode::kRowFeature: return {0, 1};
    case AutoSpinPanelNode::kRowWin: return {std::begin(AutoSpinPlan::kWinChoices), std::end(AutoSpinPlan::kWinChoices)};
    default: return {std::begin(AutoSpinPlan::kBalanceChoices), std::end(AutoSpinPlan::kBalanceChoices)};
    }
}

// Loss and gain offer the same values but need separate keys, or saving one would overwrite the
// other. The default case serves the gain row.
char const* rowKey(AutoSpinPanelNode::Row row) {
    switch (row) {
    case AutoSpinPanelNode::kRowSpins: return PlaySettings::kAutoSpinCountKey;
    case AutoSpinPanelNode::kRowFeature: return PlaySettings::kAutoSpinFeatureKey;
    case AutoSpinPanelNode::kRowWin: return PlaySettings::kAutoSpinWinKey;
    case AutoSpinPanelNode::kRowLoss: return PlaySettings::kAutoSpinLossKey;
    default: return PlaySettings::kAutoSpinGainKey;
    }
}

std::string choiceTitle(AutoSpinPanelNode::Row row, int value, int64_t totalBet) {
    // Zero reads "No limit" for the spins and "Off" in the other rows, so the spins row is handled
    // before the general test for zero.
    if (row == AutoSpinPanelNode::kRowSpins) {
        return value == 0 ? "No limit" : std::to_string(value);
    }
    if (value == 0) {
        return "Off";
    }
    if (row == AutoSpinPanelNode::kRowFeature) {
        return "On";
    }
    if (row == AutoSpinPanelNode::kRowWin) {
        return std::to_string(value) + "x bet";
    }
    // Balance choices are multiples of the stake: with a total bet of 1000, the choice 50 is shown
    // as an amount of 50000.
    return UserMoney(totalBet * value).toString(true);
}

void fitTitleInside(GameButtonNode* chip) {
    eng::Label* title = chip->titleLabel();
    float const room = chip->contentSize().width * kChoiceTitleRoom;
    float const width = title->contentSize().width * title->scaleX();
    // Titles are only ever shrunk. On a chip 260 wide the room is 239.2, so a title drawn 299 wide
    // at scale 1.25 goes down to scale 1.0.
    if (width > room) {
        title->setScale(title->scaleX() * room / width);
    }
}

eng::Vec2 worldCentre(eng::Node const* node) {
    // A null node gives (-1, -1), which is what the Start and Cancel centres return before build()
    // has made their items.
    return node != nullptr ? node->convertToWorldSpace(Dim::getSpriteCenter(node)) : eng::Vec2(-1, -1);
}

} // namespace

AutoSpinPanelNode* AutoSpinPanelNode::present(eng::Node* scene, int64_t totalBet, StartAction start, int zOrder) {
    if (scene == nullptr) {
        return nullptr;
    }
    auto* panel = eng::make<AutoSpinPanelNode>();
    // The stake is taken once, so the amounts on the buttons and those in options() stay the same
    // for as long as the panel is up.
    panel->totalBet_ = totalBet;
    panel->start_ = std::move(start);
    panel->setContentSize(scene->contentSize());
    panel->setPosition(0, 0);
    scene->addChild(panel, zOrder);
    panel->loadChoices();
    panel->build();
    return panel;
}

AutoSpinPanelNode* AutoSpinPanelNode::find(eng::Node const* scene) {
    if (scene == nullptr) {
        return nullptr;
    }
    // Only direct children are searched, since present() adds the panel directly to the scene, and
    // the first match wins.
    for (eng::Node* child : scene->children()) {
        if (auto* panel = dynamic_cast<AutoSpinPanelNode*>(child)) {
            return panel;
        }
    }
    return nullptr;
}

size_t AutoSpinPanelNode::choicesCount(Row row) const { return rowValues(row).size(); }

void AutoSpinPanelNode::loadChoices() {
    // The default: 10 spins, nothing stops them early.
    for (int r = 0; r < kRowCount; ++r) {
        Row const row = static_cast<Row>(r);
        std::vector<int> const values = rowValues(row);
        int const fallback = row == kRowSpins ? values.front() : 0;
        int const stored = UserVarsManager::manager()->getInt(rowKey(row), fallback);
        // A stored value that is no longer on the list leaves the first choice selected. The index
        // therefore fits the row's list, which saveChoices() and options() rely on without
        // checking.
        chosen_[r] = 0;
        for (size_t i = 0; i < values.size(); ++i) {
            if (values[i] == stored) {
                chosen_[r] = static_cast<int>(i);
            }
        }
    }
}

void AutoSpinPanelNode::saveChoices() const {
    for (int r = 0; r < kRowCount; ++r) {
        Row const row = static_cast<Row>(r);
        // The value is saved rather than its index, so adding or reordering choices does not
        // change what an existing save means.
        UserVarsManager::manager()->setInt(rowKey(row), rowValues(row)[static_cast<size_t>(chosen_[r])]);
    }
}

AutoSpinOptions AutoSpinPanelNode::options() const {
    auto value = [this](Row row) { return rowValues(row)[static_cast<size_t>(chosen_[row])]; };
    AutoSpinOptions options;
    options.spins = value(kRowSpins);
    options.stopOnFeature = value(kRowFeature) != 0;
    options.stopOnWinTimes = value(kRowWin);
    // The balance limits leave as coins while the win limit stays a multiple of the bet. A stake
    // of 1000 and the choice 100 give 100000, and an "Off" choice stays 0.
    options.stopOnLoss = totalBet_ * value(kRowLoss);
    options.stopOnGain = totalBet_ * value(kRowGain);
    return options;
}

void AutoSpinPanelNode::build() {
    eng::Vec2 const centre = Dim::getSpriteCenter(this);
    HelperUI::addModalBackdrop(this, kBackdropOpacity, 0);

    eng::Node* body = eng::make<eng::Node>();
    body->setPosition(centre);
    addChild(body, 1);
    eng::Sprite* panel = GraphicsExt::createSpriteSafely("basic/dialog-panel.png", false);
    panel->setPosition(0, 0);
    // Only the panel sprite is stretched. The texts and buttons are its siblings under the body,
    // so they keep their proportions.
    panel->setScaleX(kPanelScaleX);
    panel->setScaleY(kPanelScaleY);
    body->addChild(panel);
    // The content size does not include the sprite's scale, so the vertical scale is multiplied in
    // to find the drawn edge.
    float const top = panel->contentSize().height * kPanelScaleY * 0.5f;

    eng::Label* title = HelperLabel::create("Auto-spin", kTitleScale);
    // In the middle of the title band, which the panel's scale stretches too.
    title->setPosition(0, top - 63 * kPanelScaleY);
    body->addChild(title, 1);

    for (int r = 0; r < kRowCount; ++r) {
        Row const row = static_cast<Row>(r);
        // The five rows land at 102, 47, -8, -63 and -118.
        float const y = kRowsTop - kRowStep * static_cast<float>(r);
        eng::Label* label = HelperLabel::create(kRowTitles[r], kRowLabelScale);
        // Anchored at the left edge so that titles of different lengths start on one line.
        label->setAnchorPoint(eng::Vec2(0, 0.5f));
        label->setPosition(kLabelsX, y);
        body->addChild(label, 1);

        std::vector<eng::MenuItem*> items;
        std::vector<int> const values = rowValues(row);
        for (size_t i = 0; i < values.size(); ++i) {
            GameButtonNode* image = GameButtonNode::create(choiceTitle(row, values[i], totalBet_), kChoiceTitleScale);
            // Done while title and chip are both measured in the chip's own units. The item's
            // scale then shrinks the two together.
            fitTitleInside(image);
            auto* item = eng::MenuItemSprite::create(image, [this, row, i](eng::MenuItem*) {
                choose(row, static_cast<int>(i));
                SoundsManager::fxPlaySlotButtonClick();
            });
            item->setScale(kChoiceScale);
            items.push_back(item);
            items_[r].push_back(item);
        }
        eng::Menu* menu = eng::Menu::create(items);
        menu->alignItemsHorizontallyWithPadding(kChoiceGap);
        // Left-aligned after the labels' column.
        float const width = (260.0f * kChoiceScale + kChoiceGap) * static_cast<float>(values.size()) - kChoiceGap;
        // The menu is placed by its middle. Each chip takes 260 x 0.33 + 8 = 93.8, so the two
        // feature choices are 179.6 wide without the last gap, and their menu sits at -135 + 89.8
        // = -45.2.
        menu->setPosition(kChoicesX + width * 0.5f, y);
        body->addChild(menu, 2);
    }

    GameButtonNode* cancelImage = GameButtonNode::create("Cancel", 0);
    cancelItem_ = eng::MenuItemSprite::create(cancelImage, [this](eng::MenuItem*) {
        // The panel may be gone after this call, so the sound is played without touching it. The
        // Start button follows the same rule.
        pressCancel();
        SoundsManager::fxPlayButtonClick();
    });
    GameButtonNode* startImage = GameButtonNode::create("Start", 0);
    startItem_ = eng::MenuItemSprite::create(startImage, [this](eng::MenuItem*) {
        pressStart();
        SoundsManager::fxPlayButtonClick();
    });
    cancelItem_->setScale(kButtonScale);
    startItem_->setScale(kButtonScale);
    eng::Menu* buttons = eng::Menu::create(std::vector<eng::MenuItem*>{cancelItem_, startItem_});
    buttons->alignItemsHorizontallyWithPadding(60.0f);
    buttons->setPosition(0, -top + 64);
    body->addChild(buttons, 2);

    // Needs items_ filled for all the rows, so it comes after the loop.
    refreshChoices();
    body->setScale(0.85f);
    body->runAction(eng::EaseOut::create(eng::ScaleTo::create(kOpenSeconds, 1.0f), 2.0f));
}

void AutoSpinPanelNode::refreshChoices() {
    for (int r = 0; r < kRowCount; ++r) {
        for (size_t i = 0; i < items_[r].size(); ++i) {
            bool const on = static_cast<int>(i) == chosen_[r];
            items_[r][i]->setOpacity(on ? 255 : kUnchosenOpacity);
            // The chosen chip grows by 8% without a new alignment. At the assumed width of 260
            // that is about 3.4 points on either side, which stays within the gap of 8.
            items_[r][i]->setScale(on ? kChoiceScale * 1.08f : kChoiceScale);
        }
    }
}

void AutoSpinPanelNode::choose(Row row, int index) {
    // kRowCount is a value of the enum but has no row, so it is turned away together with indexes
    // outside the list.
    if (row < 0 || row >= kRowCount || index < 0 || index >= static_cast<int>(choicesCount(row))) {
        return;
    }
    chosen_[row] = index;
    refreshChoices();
}

void AutoSpinPanelNode::close() {
    closed_ = true;
    // This may release the last reference, so both callers hold a RefPtr to the panel across the
    // call.
    removeFromParent();
}

void AutoSpinPanelNode::pressStart() {
    if (closed_) {
        return;
    }
    eng::RefPtr<AutoSpinPanelNode> const keepAlive(this);
    // Choices reach the save only here, so changes made before a Cancel are dropped.
    saveChoices();
    // The options and the action are copied before the panel closes, and the action then runs with
    // the panel already off the scene.
    AutoSpinOptions const chosenOptions = options();
    StartAction const start = start_;
    close();
    if (start) {
        start(chosenOptions);
    }
}

void AutoSpinPanelNode::pressCancel() {
    if (!closed_) {
        eng::RefPtr<AutoSpinPanelNode> const keepAlive(this);
        close();
    }
}

bool AutoSpinPanelNode::onBackKey() {
    pressCancel();
    return true;
}

eng::Vec2 AutoSpinPanelNode::choiceCentre(Row row, int index) const {
    // Checked against the buttons that exist rather than the list of values, so a call before
    // build() also gets (-1, -1).
    if (row < 0 || row >= kRowCount || index < 0 || index >= static_cast<int>(items_[row].size())) {
        return {-1, -1};
    }
    return worldCentre(items_[row][static_cast<size_t>(index)]);
}

eng::Vec2 AutoSpinPanelNode::startCentre() const { return worldCentre(startItem_); }

eng::Vec2 AutoSpinPanelNode::cancelCentre() const { return worldCentre(cancelItem_); }

eng::MenuItemSprite* AutoSpinPanelNode::choiceItem(Row row, int index) const {
    // The same bounds as in choiceCentre(), with null as the answer for a missing button.
    if (row < 0 || row >= kRowCount || index < 0 || static_cast<size_t>(index) >= items_[row].size()) {
        return nullptr;
    }
    return items_[row][static_cast<size_t>(index)];
}
