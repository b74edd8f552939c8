// Plates, frames, value boxes and the connector line of a shown win.
#include "slotmachine/SMWinLineNodes.h"

#include <cstdlib>

#include "app/graphics/GraphicsExt.h"
#include "app/graphics/HelperLabel.h"
#include "app/graphics/HelperUI.h"
#include "core/ModelLevel.h"
#include "engine/sdl/FileUtils.h"
#include "engine/sdl/Label.h"
#include "engine/sdl/Sprite.h"
#include "engine/sdl/TextureCache.h"

namespace {

// Builds the sprites laid over a shown win. The plate, the frame and the value box fill themselves
// in one initialize call, while the connector gathers points through addPoint and turns them into
// sprites in drawConnection. The line is first worked out as plain data by piecesForPoints, so its
// layout can be checked without loading images; spriteOfPiece then makes each piece. Frame, outer
// box and line pieces are handed to HelperUI with the line number for their animation.
constexpr float kCapScaleX = 0.66f;
constexpr float kCharWidth = 11.5f;
constexpr float kTextPadding = 12.0f;
constexpr float kBorder = 8.0f;
constexpr float kOuterHeight = 38.0f;
constexpr float kInnerHeight = 30.0f;
constexpr float kLabelScale = 0.66f;

eng::Sprite* spriteOfPiece(SMWinLineConnectorNode::Piece const& piece) {
    eng::Sprite* sprite = GraphicsExt::createSpriteSafelyWithAlt(piece.frameName, piece.alternativeName);
    if (sprite != nullptr) {
        sprite->setPosition(piece.centre);
        sprite->setScaleX(piece.scaleX);
        sprite->setFlippedX(piece.flippedX);
        sprite->setFlippedY(piece.flippedY);
    }
    return sprite;
}

} // namespace

std::string winLineGridTag(ModelLevel const* model) {
    // Without a model the tag is still well formed, so callers can build image names without a
    // check of their own.
    if (model == nullptr) {
        return "0x0";
    }
    return std::to_string(model->logic_slotColsCount) + "x" + std::to_string(model->logic_slotRowsCount);
}

eng::Sprite* winLinePixelSprite(std::string const& file) {
    if (eng::FileUtils::instance().isFileExist(file)) {
        if (eng::Sprite* sprite = GraphicsExt::createSpriteFromImageFile(file)) {
            return sprite;
        }
    }
    // One key serves every missing file, so they all share a single texture, made on the first
    // request and found in the cache afterwards.
    std::string const key = "generated:white-pixel";
    eng::SdlTexture* texture = eng::TextureCache::instance().getTextureForKey(key);
    if (texture == nullptr) {
        eng::RgbaImage pixel;
        pixel.width = 1;
        pixel.height = 1;
        // Four bytes of 0xff make one opaque white RGBA pixel.
        pixel.pixels.assign(4, 0xff);
        texture = eng::TextureCache::instance().addImage(pixel, key);
    }
    if (texture == nullptr) {
        return nullptr;
    }
    eng::Sprite* sprite = eng::Sprite::createWithTexture(texture, eng::Rect(0, 0, 1, 1));
    // The shared pixel is white, so a name such as "pixel_b.png" gets its black from the sprite's
    // tint; other sprites on the texture keep their colour.
    if (file.find("_b.") != std::string::npos) {
        sprite->setColor(eng::Color3B{0, 0, 0});
    }
    return sprite;
}

void SMWinLineBorderBackNode::initialize(ModelLevel*, int) {
    if (eng::Sprite* plate = GraphicsExt::createSpriteSafely("gameplay/slot-winback.png", true)) {
        plate->setPosition(0, 0);
        addChild(plate);
        setContentSize(plate->contentSize());
    }
}

void SMWinLineBorderFrameNode::initialize(ModelLevel* model, int lineNumber) {
    eng::Sprite* frame = GraphicsExt::createSpriteSafelyWithAlt(
        "gameplay/winline-frame.png", "gameplay/winline-frame-" + winLineGridTag(model) + ".png");
    if (frame == nullptr) {
        return;
    }
    frame->setPosition(0, 0);
    addChild(frame);
    setContentSize(frame->contentSize());
    HelperUI::runWinLinePathAnimation(model, frame, lineNumber);
}

// An estimate from the character count, not a measurement: "1,250" has 5 characters and gives 5 *
// 11.5 + 12 = 69.5.
float SMWinLineWinValueNode::boxWidthForText(std::string const& text) {
    return static_cast<float>(text.size()) * kCharWidth + kTextPadding;
}

void SMWinLineWinValueNode::initialize(ModelLevel* model, int lineNumber, UserMoney const& amount) {
    std::string const text = amount.toString(true);
    float const w = boxWidthForText(text);
    if (eng::Sprite* outer = winLinePixelSprite("pixel_w.png")) {
        // Scaling a one-pixel image makes the scale its size. For a text width of 69.5 the outer
        // box is 77.5 by 38 and the inner 69.5 by 30, which leaves a rim of 4 on every side. The
        // outer box is added first so that the inner one covers its middle.
        outer->setScale(w + kBorder, kOuterHeight);
        outer->setPosition(0, 0);
        HelperUI::runWinLinePathAnimation(model, outer, lineNumber);
        addChild(outer);
        outer_ = outer;
    }
    if (eng::Sprite* inner = winLinePixelSprite("pixel_w.png")) {
        inner->setColor(eng::Color3B{0, 0, 0});
        inner->setScale(w, kInnerHeight);
        inner->setPosition(0, 0);
        addChild(inner);
        inner_ = inner;
    }
    eng::Label* label = HelperLabel::create(text);
    // Multiplied, not set, to keep any scale the label was created with.
    label->setScale(label->scale() * kLabelScale);
    label->setPosition(0, 0);
    addChild(label);
}

std::vector<SMWinLineConnectorNode::Piece> SMWinLineConnectorNode::piecesForPoints(std::vector<PointPair> const& points,
                                                                                 std::string const& gridTag) {
    std::vector<Piece> pieces;
    if (points.empty()) {
        return pieces;
    }
    std::string const capName = "gameplay/winline-edge0.png";
    std::string const capAlt = "gameplay/winline-edge0-" + gridTag + ".png";
    // The opening cap is the closing one mirrored. A single point gives just the two caps, both at
    // that point.
    pieces.push_back(Piece{capName, capAlt, points.front().point, kCapScaleX, true, false});
    for (size_t i = 0; i + 1 < points.size(); ++i) {
        // Rows 2, 0, 1 give d = -2 and then 1: an edge2 image as drawn, then an edge1 image
        // flipped vertically. Each segment is placed at the earlier point of its pair, not halfway
        // between the two.
        int const d = points[i + 1].row - points[i].row;
        std::string const m = std::to_string(std::abs(d));
        pieces.push_back(Piece{"gameplay/winline-edge" + m + ".png", "gameplay/winline-edge" + m + "-" + gridTag + ".png",
                               points[i].point, 1.0f, false, d > 0});
    }
    pieces.push_back(Piece{capName, capAlt, points.back().point, kCapScaleX, false, false});
    return pieces;
}

void SMWinLineConnectorNode::drawConnection(int lineNumber) {
    // Set the model and add all points before this call; a point added later is not drawn.
    if (points.empty()) {
        return;
    }
    eng::Node* holder = eng::make<eng::Node>();
    holder->setPosition(0, 0);
    addChild(holder);
    for (Piece const& piece : piecesForPoints(points, winLineGridTag(model))) {
        if (eng::Sprite* sprite = spriteOfPiece(piece)) {
            HelperUI::runWinLinePathAnimation(model, sprite, lineNumber);
            holder->addChild(sprite);
        }
    }
}
