// Fly-object effects, win-line colours and reward-tile rows.
#include "app/graphics/HelperUI.h"

#include <cmath>
#include <numbers>

#include "app/graphics/GraphicsExt.h"
#include "app/startup/Dim.h"
#include "core/GameplayUI.h"
#include "core/Helper.h"
#include "core/LinesManager.h"
#include "engine/base/Actions.h"
#include "engine/sdl/Menu.h"
#include "engine/sdl/Sprite.h"

// Builds small scene pieces on nodes the caller owns: bursts of short-lived sprites, a line colour
// put on a sprite, tile rows and a dark layer behind a popup. Both burst methods get their sprites
// from getFlyObjectInstance, queue each sprite's whole life as one action sequence and then add it
// to the node, so the sprites remove themselves. No state is kept between calls; a missing sprite
// or burst node just means that nothing is drawn.
void HelperUI::runWinLinePathAnimation(ModelLevel*, eng::Sprite* sprite, int lineNumber) {
    if (sprite == nullptr) {
        return;
    }
    LineColor colour = LinesManager::getColorByLineNumber(lineNumber);
    sprite->setColor(eng::Color3B{colour.r, colour.g, colour.b});
}

eng::Sprite* HelperUI::getFlyObjectInstance(int kind) {
    switch (kind) {
    case kMagicType_Star:
        return GraphicsExt::createSpriteSafely("basic/star.png");
    case kMagicType_Coin:
        return GraphicsExt::createSpriteSafely("basic/coin.png");
    default:
        return nullptr;
    }
}

void HelperUI::drawMagicState(int kind, eng::Node* node, float intensity, float spread, int count) {
    if (node == nullptr) {
        return;
    }
    eng::Size size = node->contentSize();
    eng::Vec2 centre = Dim::getSpriteCenter(node);
    // Half the node's size times `spread` gives the two radii. A 200 by 100 node with spread 1 has
    // rx 100 and ry 50, so sprites start up to 80 sideways and 32.5 up or down, and end up to 125
    // and 55 away.
    float rx = size.width / 2.0f * spread;
    float ry = size.height / 2.0f * spread;
    if (count == 0) {
        // The product is cut down to a whole number, so 0.5 times 25 gives 12. A count other than
        // 0 leaves `intensity` without effect, and a negative one draws nothing.
        count = static_cast<int>(intensity * GameplayUI::I().magicParticlesPerUnit);
    }
    using trevok::Helper;
    for (int i = 0; i < count; ++i) {
        float angle = Helper::getRandFloat(-1.0f, 1.0f) * std::numbers::pi_v<float>;
        float delay = Helper::getRandFloat(0.0f, 0.5f);
        float travel = Helper::getRandFloat(0.3f, 0.5f);
        float scale = Helper::getRandFloat(0.2f, 0.5f);
        eng::Sprite* fly = getFlyObjectInstance(kind);
        if (fly == nullptr) {
            continue;
        }
        float s = std::sin(angle);
        float c = std::cos(angle);
        // Sine goes with x and cosine with y, so angle 0 points straight up. Start and end share
        // the angle, which makes the sprite fly outwards.
        fly->setPosition(centre.x + rx * 0.8f * s, centre.y + ry * 0.65f * c);
        // Keeps the sprite practically invisible during its delay; the zero-length ScaleTo then
        // brings it to full size at once. The longest life is 0.5 seconds of delay plus 0.5 of
        // travel.
        fly->setScale(0.0001f);
        eng::Vec2 end{centre.x + rx * 1.25f * s, centre.y + ry * 1.1f * c};
        fly->runAction(eng::Sequence::create(
            eng::DelayTime::create(delay), eng::ScaleTo::create(0.0f, scale),
            eng::Spawn::create(eng::MoveTo::create(travel, end), eng::ScaleTo::create(travel, scale * 0.5f)),
            eng::RemoveSelf::create()));
        node->addChild(fly);
    }
}

eng::Vec2 HelperUI::edgePoint(eng::Vec2 centre, eng::Size size, int position) {
    // The remainder keeps the sign of a negative position: -10 stays -10 and is lifted to 90,
    // while 125 becomes 25.
    int p = position % 100;
    if (p < 0) {
        p += 100;
    }
    float left = centre.x - size.width / 2.0f;
    float top = centre.y + size.height / 2.0f;
    float fp = static_cast<float>(p);
    // Each side takes 25 steps whatever its length. For a 100 by 50 rectangle centred on 0,0,
    // position 10 lies at -10,25 on the top side and position 30 at 50,15 on the right one.
    if (p < 25) {
        return {left + size.width / 25.0f * fp, top};
    }
    if (p < 50) {
        return {left + size.width, top - size.height / 25.0f * (fp - 25.0f)};
    }
    if (p < 75) {
        return {left + size.width / 25.0f * (75.0f - fp), top - size.height};
    }
    return {left, top - size.height / 25.0f * (100.0f - fp)};
}

void HelperUI::drawMagicStateByEdge(int kind, eng::Node* node, eng::Vec2 centre, eng::Size size, bool allEdges,
                                    int position, int zOrder, float scale) {
    if (node == nullptr) {
        return;
    }
    using trevok::Helper;
    int objects = allEdges ? 4 : 1;
    // Steps of 25 reach the same relative place on the next side: 10, 35, 60, 85. The step is in
    // the loop header, so a skipped sprite still moves it on.
    for (int i = 0; i < objects; ++i, position += 25) {
        float travel = Helper::getRandFloat(0.4f, 0.7f);
        float s = Helper::getRandFloat(0.2f, 0.5f);
        float dx = Helper::getRandFloat(-1.0f, 1.0f) * 10.0f;
        float dy = Helper::getRandFloat(-1.0f, 1.0f) * 10.0f;
        eng::Sprite* fly = getFlyObjectInstance(kind);
        if (fly == nullptr) {
            continue;
        }
        eng::Vec2 start = edgePoint(centre, size, position);
        fly->setPosition(start);
        fly->setScale(s * scale);
        fly->runAction(eng::Sequence::create(
            eng::Spawn::create(eng::MoveTo::create(travel, {start.x + dx, start.y + dy}),
                               eng::ScaleTo::create(travel, s * scale * 0.5f)),
            eng::RemoveSelf::create()));
        node->addChild(fly, zOrder);
    }
}

void HelperUI::alignShopButtons(std::vector<eng::Node*> const& buttons, eng::Node* parent, eng::Vec2 centre,
                                int zOrder, int perRow) {
    if (buttons.empty()) {
        return;
    }
    // There are never more than two rows: 7 tiles with `perRow` 4 give 4 and 3, and 10 give 4 and
    // 6. A negative `perRow` keeps one row.
    if (perRow >= 0 && buttons.size() > static_cast<size_t>(perRow)) {
        // The first tile's height stands for all of them: the two row centres lie exactly that far
        // apart.
        float h = buttons.front()->contentSize().height;
        auto split = buttons.begin() + perRow;
        GraphicsExt::alignNodesList({buttons.begin(), split}, parent, {centre.x, centre.y + h / 2.0f}, zOrder);
        GraphicsExt::alignNodesList({split, buttons.end()}, parent, {centre.x, centre.y - h / 2.0f}, zOrder);
        return;
    }
    GraphicsExt::alignNodesList(buttons, parent, centre, zOrder);
}

void HelperUI::addModalBackdrop(eng::Node* over, uint8_t opacity, int zOrder) {
    eng::Sprite* box = GraphicsExt::createSpriteSafely("box100black.png", false);
    box->setOpacity(opacity);
    auto* item = eng::MenuItemSprite::create(box, [](eng::MenuItem*) {});
    item->setPointerButton(false); // it covers the screen for the mouse too, and is no button
    item->setTakesFocus(false); // it only catches the taps; no button for the keyboard
    eng::Size const boxSize = box->contentSize();
    // An empty image would mean dividing by zero, so its scale is then left alone. Otherwise the
    // layer is a tenth larger than `over`: a width of 1000 over a box of 100 gives scale 11.
    if (boxSize.width > 0 && boxSize.height > 0) {
        item->setScaleX(over->contentSize().width * 1.1f / boxSize.width);
        item->setScaleY(over->contentSize().height * 1.1f / boxSize.height);
    }
    eng::Menu* backdrop = eng::Menu::createWithItems(item);
    backdrop->setPosition(Dim::getSpriteCenter(over));
    over->addChild(backdrop, zOrder);
}
