// Safe sprite creation, frame animations and row layout.
#include "app/graphics/GraphicsExt.h"

#include <cmath>
#include <unordered_map>

#include "app/graphics/FrameSpec.h"
#include "core/ConsoleReports.h"
#include "engine/base/Actions.h"
#include "engine/base/Log.h"
#include "engine/sdl/Animation.h"
#include "engine/sdl/Sprite.h"
#include "engine/sdl/SpriteFrame.h"
#include "engine/sdl/TextureCache.h"

namespace {

// How often each missing frame was asked for since the last reset.
std::unordered_map<std::string, long>& missingRequests() {
    static std::unordered_map<std::string, long> counts;
    return counts;
}

// A missing sheet leaves hundreds of frames missing, each asked for every
// frame of an animation: the first request is reported in full, then only the
// 10th, 100th, 1000th ... request gets one line with the count.
void reportMissingFrame(std::string const& name) {
    // A new name starts at zero in the map, so its first request counts as 1.
    long const count = ++missingRequests()[name];
    if (count == 1) {
        WARNING("GraphicsExt::createSpriteSafely()", "Cannot create sprite " + name + ". FILE NOT FOUND! FIX THAT!!!");
        return;
    }
    // Finds the first power of ten not below the count: 100 stops at 100 and is logged, 250 stops
    // at 1000 and stays quiet.
    long power = 10;
    while (power < count) {
        power *= 10;
    }
    if (power == count) {
        eng::log("GRAPHICS: sprite %s is still missing (%ld requests)", name.c_str(), count);
    }
}

} // namespace

long GraphicsExt::missingSpriteRequests(std::string const& name) {
    // Looked up with find(), because operator[] would add an entry for every name merely asked
    // about.
    auto it = missingRequests().find(name);
    return it != missingRequests().end() ? it->second : 0;
}

void GraphicsExt::resetMissingSpriteReports() { missingRequests().clear(); }

eng::Sprite* GraphicsExt::createSpriteSafely(std::string const& name, bool silent) {
    if (eng::SpriteFrame* frame = eng::SpriteFrameCache::instance().getSpriteFrameByName(name)) {
        return eng::Sprite::createWithSpriteFrame(frame);
    }
    // Silent requests leave before the report, so they are neither logged nor counted.
    if (silent) {
        return nullptr;
    }
    reportMissingFrame(name);
    return eng::Sprite::create(kPlaceholderImage);
}

eng::Sprite* GraphicsExt::createSpriteFromImageFile(std::string const& file) {
    // Goes to the texture cache instead of the sheet frames, and a failure is left to the caller
    // without a report or placeholder.
    eng::Texture* texture = eng::TextureCache::instance().addImage(file);
    if (texture == nullptr) {
        return nullptr;
    }
    return eng::Sprite::createWithTexture(texture, eng::Rect(0, 0, float(texture->width()), float(texture->height())));
}

eng::Sprite* GraphicsExt::createSpriteSafelyWithAlt(std::string const& name, std::string const& alternative) {
    // The first try is silent because a missing `name` is expected here; a report appears only if
    // the alternative is missing too, and under its name.
    if (eng::Sprite* sprite = createSpriteSafely(name, true)) {
        return sprite;
    }
    return createSpriteSafely(alternative, false);
}

std::vector<std::string> GraphicsExt::createSpriteAnimationFrameNames(std::string const& pattern,
                                                                     std::string const& spec) {
    return FrameSpec::frameNames(pattern, spec);
}

eng::Sprite* GraphicsExt::createSpriteWithAnimation(std::vector<std::string> const& frameNames, float frameDelay,
                                                    bool loop, float startDelay) {
    if (frameNames.empty()) {
        return nullptr;
    }
    // Not silent, so a missing first frame is reported and the placeholder carries the animation.
    eng::Sprite* sprite = createSpriteSafely(frameNames.front(), false);

    std::vector<eng::SpriteFrame*> frames;
    auto& cache = eng::SpriteFrameCache::instance();
    for (auto const& name : frameNames) {
        // Missing frames are left out without a report, which shortens the animation: five names
        // with two missing play as three frames.
        if (eng::SpriteFrame* frame = cache.getSpriteFrameByName(name)) {
            frames.push_back(frame);
        }
    }
    eng::Animate* animate = eng::Animate::create(eng::Animation::create(frames, frameDelay, 1));
    if (loop) {
        eng::Action* forever = eng::RepeatForever::create(animate);
        if (startDelay > 0.0f) {
            // A repeat without end cannot sit in a sequence: start it from a callback.
            auto start = eng::Callback::create([forever = eng::RefPtr<eng::Action>(forever)](eng::Node* node) {
                node->runAction(forever.get());
            });
            // The callback carries the repeat in a RefPtr, because it is handed to a node only
            // when the delay is over. Until then the sprite shows its first frame.
            sprite->runAction(eng::Sequence::create(eng::DelayTime::create(startDelay), start));
        } else {
            sprite->runAction(forever);
        }
    } else if (startDelay > 0.0f) {
        sprite->runAction(eng::Sequence::create(eng::DelayTime::create(startDelay), animate));
    } else {
        sprite->runAction(animate);
    }
    return sprite;
}

eng::Sprite* GraphicsExt::createSpriteWithAnimation(std::string const& pattern, std::string const& spec,
                                                    float frameDelay, bool loop, float startDelay) {
    return createSpriteWithAnimation(createSpriteAnimationFrameNames(pattern, spec), frameDelay, loop, startDelay);
}

void GraphicsExt::alignNodesList(std::vector<eng::Node*> const& nodes, eng::Node* parent, eng::Vec2 centre,
                                 int zOrder) {
    // The total width has to be known before the first node can be placed. Widths of 100 and 50
    // around a centre of 400 start at 325 and 425. Node scale is not applied, and no entry may be
    // null.
    float total = 0.0f;
    for (eng::Node* node : nodes) {
        total += node->contentSize().width;
    }
    float x = -total / 2.0f;
    for (eng::Node* node : nodes) {
        eng::Size size = node->contentSize();
        // Without a parent the nodes are only positioned, which suits nodes already attached
        // elsewhere.
        if (parent) {
            parent->addChild(node, zOrder);
        }
        node->setPosition(centre.x + x, centre.y - size.height / 2.0f);
        x += size.width;
    }
}

// Earlier slices are not looked for, so a second call on the same background adds another set over
// the first.
int GraphicsExt::spanBarAcross(eng::Sprite* background, float width) {
    eng::SpriteFrame* frame = background != nullptr ? background->spriteFrame() : nullptr;
    if (frame == nullptr || frame->texture() == nullptr) {
        return 0;
    }
    eng::Rect const rect = frame->rect();
    eng::Size const original = frame->originalSize();
    float const slice = kBarEdgeSlice;
    // Only art trimmed top and bottom at most: its columns are whole, so a slice is exact.
    if (rect.size.width != original.width || original.width < 2 * slice || width <= original.width) {
        // Art under 240 points is refused because its two end slices would overlap. A tiny
        // placeholder fails the same test.
        return 0;
    }
    // Rounded up so that no gap is left: 1280-point art on a width of 1600 lacks 160 per side,
    // which takes two slices of 120 and overhangs by 80. The answer is then 4.
    int const perSide = static_cast<int>(std::ceil((width - original.width) * 0.5f / slice));
    // Cuts a full-height column strip out of the same texture. Keeping the art's vertical offset
    // and original height makes the slices line up with it even when it was trimmed top or bottom.
    auto sliceFrame = [&](float fromX) {
        eng::Rect const part(rect.origin.x + fromX, rect.origin.y, slice, rect.size.height);
        return eng::SpriteFrame::create(frame->texture(), part, eng::Vec2(0, frame->offset().y),
                                        eng::Size(slice, original.height));
    };
    // The pattern stays in step because cuts and seams fall on whole periods: in 1280-point art
    // this slice starts at 1160, 29 periods of 40, and the right side resumes at 1280, 32 periods.
    eng::SpriteFrame* leftEnd = sliceFrame(original.width - slice); // continues the pattern leftwards
    eng::SpriteFrame* rightEnd = sliceFrame(0);                      // and rightwards
    for (int i = 0; i < perSide; ++i) {
        eng::Sprite* left = eng::Sprite::createWithSpriteFrame(leftEnd);
        // Positions are slice centres in the background's own coordinates, where the art starts at
        // 0: -60 and -180 on the left, 1340 and 1460 on the right of 1280-point art.
        left->setPosition(-slice * (static_cast<float>(i) + 0.5f), original.height * 0.5f);
        background->addChild(left);
        eng::Sprite* right = eng::Sprite::createWithSpriteFrame(rightEnd);
        right->setPosition(original.width + slice * (static_cast<float>(i) + 0.5f), original.height * 0.5f);
        background->addChild(right);
    }
    return 2 * perSide;
}
