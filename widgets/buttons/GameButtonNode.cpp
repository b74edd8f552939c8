// Standard text button.
#include "widgets/buttons/GameButtonNode.h"

#include "app/graphics/GraphicsExt.h"
#include "app/graphics/HelperLabel.h"
#include "app/startup/Dim.h"
#include "core/GameplayUI.h"
#include "engine/sdl/Label.h"
#include "engine/sdl/Sprite.h"

// Builds a button picture from a sprite and a title label that share one centre. create() only
// allocates the node, and initialize() makes both children and gives the node its size.
GameButtonNode* GameButtonNode::create(std::string const& title, float titleScale) {
    auto* node = eng::make<GameButtonNode>();
    node->initialize(title, titleScale);
    return node;
}

void GameButtonNode::initialize(std::string const& title, float titleScale) {
    if (titleScale == 0.0f) {
        titleScale = GameplayUI::I().buttonLabelScale;
    }
    buttonSprite_ = GraphicsExt::createSpriteSafely("basic/button-std.png", false);
    buttonSprite_->setPosition(Dim::getSpriteCenter(buttonSprite_));
    // The node takes the sprite's size because callers measure the button, as fitTitleInside()
    // does with its chip.
    setContentSize(buttonSprite_->contentSize());
    addChild(buttonSprite_);
    titleLabel_ = HelperLabel::create(title, titleScale);
    titleLabel_->setPosition(Dim::getSpriteCenter(buttonSprite_));
    addChild(titleLabel_);
}
