// Geometry helpers: rectangle overlap and the affine transform algebra.
#include "engine/base/Geometry.h"

#include <algorithm>

namespace eng {

Rect Rect::intersection(Rect const& other) const {
    float x0 = std::max(minX(), other.minX());
    float y0 = std::max(minY(), other.minY());
    float x1 = std::min(maxX(), other.maxX());
    float y1 = std::min(maxY(), other.maxY());
    // Rectangles that merely share an edge count as not overlapping. The empty result still
    // carries the larger of the two minimum corners as its origin.
    if (x1 <= x0 || y1 <= y0) return Rect(x0, y0, 0, 0);
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

AffineTransform AffineTransform::operator*(AffineTransform const& m) const {
    return {a * m.a + c * m.b,         b * m.a + d * m.b,         a * m.c + c * m.d,
            b * m.c + d * m.d,         a * m.tx + c * m.ty + tx,  b * m.tx + d * m.ty + ty};
}

AffineTransform AffineTransform::inverse() const {
    float det = a * d - b * c;
    if (det == 0) return {0, 0, 0, 0, 0, 0}; // a node scaled to zero: every point maps to its origin
    float inv = 1.0f / det;
    // The translation is undone through the inverted scale and rotation: a scale of 2 with tx 6
    // gives a scale of 0.5 with tx -3, which takes 6 back to 0.
    return {d * inv, -b * inv, -c * inv, a * inv, (c * ty - d * tx) * inv, (b * tx - a * ty) * inv};
}

Rect AffineTransform::applyToRect(Rect const& r) const {
    // All four corners are needed, because rotation, skew or mirroring can make any of them the
    // outermost.
    Vec2 p[4] = {apply({r.minX(), r.minY()}), apply({r.maxX(), r.minY()}), apply({r.minX(), r.maxY()}),
                 apply({r.maxX(), r.maxY()})};
    float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
    for (Vec2 q : p) {
        x0 = std::min(x0, q.x);
        x1 = std::max(x1, q.x);
        y0 = std::min(y0, q.y);
        y1 = std::max(y1, q.y);
    }
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

} // namespace eng
