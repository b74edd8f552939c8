// Sprites that never fail and frame animations from a compact text.
//
// createSpriteSafely looks a frame up among the loaded sheets; a missing one is
// reported (WARNING) and drawn as the tiny "pixel_b.png" placeholder, so callers
// always get a sprite unless they asked for silence. Each missing name is
// reported once; repeats are only counted (a line at the 10th, 100th, ... request).
#pragma once

#include <string>
#include <vector>

#include "engine/base/Geometry.h"

namespace eng {
class Node;
class Sprite;
} // namespace eng

class GraphicsExt {
public:
    static constexpr char kPlaceholderImage[] = "pixel_b.png";

    // A sprite of the sheet frame; when it is missing: null if silent, else the placeholder.
    static eng::Sprite* createSpriteSafely(std::string const& name, bool silent = false);
    // How often the missing frame `name` was asked for (not silently); 0 when it never was.
    static long missingSpriteRequests(std::string const& name);
    // Forgets which missing frames were reported (tests).
    static void resetMissingSpriteReports();
    // A sprite of a whole image file (not a sheet frame); null when the file is
    // missing or cannot be loaded.
    static eng::Sprite* createSpriteFromImageFile(std::string const& file);
    // The frame `name`, else the frame `alternative` (or the placeholder).
    static eng::Sprite* createSpriteSafelyWithAlt(std::string const& name, std::string const& alternative);

    // The frame names of a frame specification (see FrameSpec.h).
    static std::vector<std::string> createSpriteAnimationFrameNames(std::string const& pattern,
                                                                    std::string const& spec);
    // A sprite of the first frame running the animation over the frames that
    // exist; null for an empty list.
    static eng::Sprite* createSpriteWithAnimation(std::vector<std::string> const& frameNames, float frameDelay,
                                                  bool loop, float startDelay);
    static eng::Sprite* createSpriteWithAnimation(std::string const& pattern, std::string const& spec,
                                                  float frameDelay, bool loop, float startDelay);

    // Bar art is drawn 1280 points wide with a pattern that repeats every
    // kBarPatternPeriod points and a plain kBarEdgeSlice at each end. On a
    // work area wider than that, the bar's ends are carried on to `width`
    // (centred on the art) by repeating those edge slices beside it, so the bar
    // spans the whole screen. Answers how many slices were added (0 when the
    // art is as wide as `width`, or is a placeholder).
    static constexpr float kBarPatternPeriod = 40.0f;
    static constexpr float kBarEdgeSlice = 3 * kBarPatternPeriod;
    static int spanBarAcross(eng::Sprite* background, float width);

    // Adds the nodes to `parent` in one row centred on `centre`; each node is
    // placed by its lower-left corner and centred vertically on the centre line.
    static void alignNodesList(std::vector<eng::Node*> const& nodes, eng::Node* parent, eng::Vec2 centre,
                               int zOrder);
};
