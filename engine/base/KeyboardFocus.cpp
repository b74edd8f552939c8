// The keyboard focus: the front-most layer, reading order, the arrows' nearest neighbour, the ring.
#include "engine/base/KeyboardFocus.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/base/Node.h"
#include "engine/base/Renderer.h"

namespace eng {
namespace {

// How many layers keep the button they had (a menu, its page, a dialog over it...).
constexpr size_t kRememberedLayers = 8;

FocusTarget* targetOf(Node* node) { return node != nullptr ? dynamic_cast<FocusTarget*>(node) : nullptr; }

bool isCapturingScope(Node* node) {
    auto* scope = dynamic_cast<FocusScope*>(node);
    return scope != nullptr && scope->capturesFocus();
}

Vec2 centreOf(Rect const& box) { return {box.origin.x + box.size.width / 2, box.origin.y + box.size.height / 2}; }

// Whether a node is in the layer and shown: running, it and every ancestor up to the layer visible, not faded out.
bool shownIn(Node* node, Node* scope) {
    if (!node->isRunning() || node->displayedOpacity() == 0) return false;
    for (Node* n = node; n != nullptr; n = n->parent()) {
        if (!n->isVisible()) return false;
        if (n == scope) return true;
        if (n != node && isCapturingScope(n)) return false; // inside a layer of its own
    }
    return false;
}

bool canTakeFocus(Node* node, Node* scope) {
    FocusTarget* target = targetOf(node);
    if (target == nullptr || !target->acceptsFocus() || !shownIn(node, scope)) return false;
    Rect const box = KeyboardFocus::worldBox(node);
    return box.size.width > 0 && box.size.height > 0;
}

// Drawing order (back to front), skipping hidden branches, other layers and the insides of buttons.
void collect(Node* node, Node* scope, std::vector<Node*>& out) {
    if (!node->isVisible()) return;
    if (node != scope && isCapturingScope(node)) return;
    if (targetOf(node) != nullptr) {
        if (canTakeFocus(node, scope)) out.push_back(node);
        return;
    }
    for (Node* child : node->children()) collect(child, scope, out);
}

// Rows from the top, each from the left: a button joins the row whose first button's height spans its centre.
void sortInReadingOrder(std::vector<Node*>& nodes) {
    struct Placed {
        Node* node;
        Rect box;
    };
    std::vector<Placed> placed;
    placed.reserve(nodes.size());
    for (Node* node : nodes) placed.push_back({node, KeyboardFocus::worldBox(node)});
    std::stable_sort(placed.begin(), placed.end(),
                     [](Placed const& a, Placed const& b) { return centreOf(a.box).y > centreOf(b.box).y; });
    std::vector<std::vector<Placed>> rows;
    for (Placed const& p : placed) {
        float const y = centreOf(p.box).y;
        if (rows.empty() || y < rows.back().front().box.minY() || y > rows.back().front().box.maxY()) rows.emplace_back();
        rows.back().push_back(p);
    }
    nodes.clear();
    for (auto& row : rows) {
        std::stable_sort(row.begin(), row.end(),
                         [](Placed const& a, Placed const& b) { return centreOf(a.box).x < centreOf(b.box).x; });
        for (Placed const& p : row) nodes.push_back(p.node);
    }
}

// The gap between two ranges on one axis (0 when they overlap).
float gapBetween(float min0, float max0, float min1, float max1) {
    if (max1 < min0) return min0 - max1;
    if (min1 > max0) return min1 - max0;
    return 0;
}

} // namespace

FocusHandle* FocusHandle::attachTo(Node* button, std::function<void()> press) {
    auto* handle = make<FocusHandle>(std::move(press));
    handle->setContentSize(button->contentSize());
    handle->setPosition(0, 0);
    button->addChild(handle);
    return handle;
}

void FocusHandle::focusPressEnded() {
    if (!press_) return;
    std::function<void()> const press = press_; // the press may remove the button and this handle with it
    press();
}

Rect KeyboardFocus::worldBox(Node const* node) {
    Size const size = node->contentSize();
    return node->nodeToWorldTransform().applyToRect(Rect(0, 0, size.width, size.height));
}

Node* KeyboardFocus::scopeOf(Node* root) {
    Node* scope = root;
    while (scope != nullptr) {
        Node* inner = nullptr;
        auto const& children = scope->children();
        for (auto it = children.rbegin(); it != children.rend() && inner == nullptr; ++it) {
            if ((*it)->isVisible() && (*it)->isRunning() && isCapturingScope(*it)) inner = *it;
        }
        if (inner == nullptr) break;
        scope = inner;
    }
    return scope;
}

std::vector<Node*> KeyboardFocus::targetsIn(Node* scope) {
    std::vector<Node*> out;
    if (scope == nullptr) return out;
    auto* layer = dynamic_cast<FocusScope*>(scope);
    if (layer != nullptr && !layer->focusReady()) return out;
    collect(scope, scope, out);
    sortInReadingOrder(out);
    return out;
}

void KeyboardFocus::focus(Node* scope, Node* target) {
    focused_ = target;
    focusedScope_ = scope;
    lastBox_ = target != nullptr ? std::optional<Rect>(worldBox(target)) : std::nullopt;
    if (target == nullptr) return;
    std::erase_if(remembered_, [scope](Remembered const& r) { return r.scope.get() == nullptr || r.scope.get() == scope; });
    remembered_.push_back({scope, target});
    if (remembered_.size() > kRememberedLayers) remembered_.erase(remembered_.begin());
}

Node* KeyboardFocus::resolve(Node* scope) {
    if (scope == nullptr) return nullptr;
    auto* layer = dynamic_cast<FocusScope*>(scope);
    if (layer != nullptr && !layer->focusReady()) return nullptr;
    Node* held = focused_.get();
    if (held != nullptr && focusedScope_.get() == scope && canTakeFocus(held, scope)) {
        lastBox_ = worldBox(held); // it may move (a sliding panel): its neighbours are found from where it is now
        return held;
    }
    std::vector<Node*> const targets = targetsIn(scope);
    if (targets.empty()) return nullptr;
    Node* chosen = nullptr;
    bool const sameLayer = focusedScope_.get() == scope && lastBox_;
    Node* const preferred = layer != nullptr ? layer->preferredFocus() : nullptr;
    bool const preferredTakes = std::find(targets.begin(), targets.end(), preferred) != targets.end();
    if (sameLayer && preferredTakes) {
        // The focused button went (disabled, hidden, removed): the layer's own start takes over (the game
        // screen's spin button while a spin dims the bar), else the nearest button.
        chosen = preferred;
    } else if (sameLayer) {
        Vec2 const from = centreOf(*lastBox_);
        float best = std::numeric_limits<float>::max();
        for (Node* t : targets) {
            Vec2 const c = centreOf(worldBox(t));
            float const d = std::hypot(c.x - from.x, c.y - from.y);
            if (d < best) {
                best = d;
                chosen = t;
            }
        }
    }
    if (chosen == nullptr) {
        for (Remembered const& r : remembered_) {
            if (r.scope.get() == scope && std::find(targets.begin(), targets.end(), r.target.get()) != targets.end()) {
                chosen = r.target.get();
            }
        }
    }
    if (chosen == nullptr && preferredTakes) chosen = preferred;
    if (chosen == nullptr) chosen = targets.front();
    focus(scope, chosen);
    return chosen;
}

void KeyboardFocus::move(Node* scope, KeyCode key) {
    Node* from = resolve(scope);
    if (from == nullptr) return;
    std::vector<Node*> const targets = targetsIn(scope);
    if (key == KeyCode::Tab || key == KeyCode::BackTab) {
        auto it = std::find(targets.begin(), targets.end(), from);
        if (it == targets.end()) return;
        size_t const i = size_t(it - targets.begin());
        size_t const n = targets.size();
        focus(scope, targets[key == KeyCode::Tab ? (i + 1) % n : (i + n - 1) % n]);
        return;
    }
    // The nearest button whose centre lies that way (and not more off to the side than half as far as it lies that
    // way): the distance along the key's axis and three times the gap across it, so a button in the same row (or
    // column) wins over a nearer one off to the side.
    Rect const a = worldBox(from);
    Vec2 const ca = centreOf(a);
    Node* best = nullptr;
    float bestScore = std::numeric_limits<float>::max();
    float bestCross = std::numeric_limits<float>::max();
    for (Node* t : targets) {
        if (t == from) continue;
        Rect const b = worldBox(t);
        Vec2 const cb = centreOf(b);
        float along = 0;
        float cross = 0;
        switch (key) {
        case KeyCode::Right: along = cb.x - ca.x; cross = gapBetween(a.minY(), a.maxY(), b.minY(), b.maxY()); break;
        case KeyCode::Left: along = ca.x - cb.x; cross = gapBetween(a.minY(), a.maxY(), b.minY(), b.maxY()); break;
        case KeyCode::Up: along = cb.y - ca.y; cross = gapBetween(a.minX(), a.maxX(), b.minX(), b.maxX()); break;
        case KeyCode::Down: along = ca.y - cb.y; cross = gapBetween(a.minX(), a.maxX(), b.minX(), b.maxX()); break;
        default: return;
        }
        if (along < 1.0f || along < 2 * cross) continue; // not that way, or too far off to the side
        float const score = along + 3 * cross;
        float const centres = (key == KeyCode::Left || key == KeyCode::Right) ? std::abs(cb.y - ca.y) : std::abs(cb.x - ca.x);
        if (score < bestScore || (score == bestScore && centres < bestCross)) {
            bestScore = score;
            bestCross = centres;
            best = t;
        }
    }
    if (best != nullptr) focus(scope, best);
}

void KeyboardFocus::swallow(KeyCode key) {
    if (std::find(swallowed_.begin(), swallowed_.end(), key) == swallowed_.end()) swallowed_.push_back(key);
}

bool KeyboardFocus::keyPressed(Node* root, KeyCode key) {
    Node* const scope = scopeOf(root);
    auto const* layer = dynamic_cast<FocusScope*>(scope);
    switch (key) {
    case KeyCode::Tab:
    case KeyCode::BackTab:
    case KeyCode::Left:
    case KeyCode::Right:
    case KeyCode::Up:
    case KeyCode::Down: {
        bool const arrow = key != KeyCode::Tab && key != KeyCode::BackTab;
        if (arrow && layer != nullptr && !layer->arrowsMoveFocus()) return false;
        Node* const target = resolve(scope);
        // With no button to go to an arrow key stays the screen's; Tab is the focus's always (the ring shows
        // once buttons come in).
        if (arrow && target == nullptr) return false;
        swallow(key);
        if (!ringShown_) {
            ringShown_ = true; // the first key shows where the focus is; the next ones move it
        } else if (target != nullptr) {
            move(scope, key);
        }
        return true;
    }
    case KeyCode::Enter:
    case KeyCode::Space: {
        if (!ringShown_) return false;
        if (key == KeyCode::Space && layer != nullptr && !layer->spacePressesFocus()) return false;
        if (pressKey_) {
            if (*pressKey_ == key) return true; // the same key again before its release: the press is on
            swallow(key);
            return true; // one press at a time
        }
        Node* target = resolve(scope);
        if (target == nullptr) return false;
        swallow(key);
        pressKey_ = key;
        pressed_ = target;
        RefPtr<Node> const keepAlive(target);
        targetOf(target)->focusPressBegan();
        return true;
    }
    default: return false;
    }
}

bool KeyboardFocus::keyReleased(Node* root, KeyCode key) {
    auto const found = std::find(swallowed_.begin(), swallowed_.end(), key);
    if (found == swallowed_.end()) return false;
    swallowed_.erase(found);
    if (pressKey_ && *pressKey_ == key) {
        pressKey_.reset();
        RefPtr<Node> const target(pressed_.get());
        pressed_.reset();
        if (target) {
            FocusTarget* t = targetOf(target.get());
            Node* scope = scopeOf(root);
            if (t->acceptsFocus() && shownIn(target.get(), scope)) {
                t->focusPressEnded();
            } else {
                t->focusPressCancelled();
            }
        }
    }
    return true;
}

void KeyboardFocus::pointerPressed() { ringShown_ = false; }

void KeyboardFocus::setRing(Node* ring) { ring_ = ring; }

Node* KeyboardFocus::focusedIn(Node* root) { return root != nullptr ? resolve(scopeOf(root)) : nullptr; }

void KeyboardFocus::drawRing(Node* root, Renderer& renderer) {
    if (!ringShown_ || !ring_ || root == nullptr) return;
    Node* target = focusedIn(root);
    if (target == nullptr) return;
    Rect const box = worldBox(target);
    ring_->setAnchorPoint(Vec2(0, 0));
    ring_->setPosition(box.origin);
    ring_->setContentSize(box.size);
    ring_->visit(renderer, AffineTransform::identity(), 255, Color3B::WHITE);
}

void KeyboardFocus::reset() {
    ringShown_ = false;
    focused_.reset();
    focusedScope_.reset();
    lastBox_.reset();
    remembered_.clear();
    swallowed_.clear();
    pressKey_.reset();
    pressed_.reset();
    ring_ = nullptr;
}

} // namespace eng
