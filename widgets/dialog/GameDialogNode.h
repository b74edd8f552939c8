// A question in the game's own look: a gold-rimmed panel over a dark backdrop,
// a title, a message and a row of standard buttons.
//
// The backdrop swallows every tap below it and the dialog is a modal popup
// (BackKey.h): while it is up nothing under it takes input, and Escape presses
// the button chosen as the way back. A pressed button closes the dialog first
// and then runs its action, so an action may open the next dialog.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/base/Node.h"
#include "scenes/framework/BackKey.h"

namespace eng {
class Label;
class MenuItemSprite;
class Sprite;
} // namespace eng

class GameDialogNode : public eng::Node, public BackKeyTarget {
public:
    struct Button {
        std::string title;
        std::function<void()> action; // may be empty: the button only closes
    };

    // Adds a dialog centred on `scene` (a full-screen layer) at `zOrder`.
    // `backButton` is the index of the button Escape presses.
    static GameDialogNode* present(eng::Node* scene, std::string const& title, std::string const& message,
                                   std::vector<Button> buttons, size_t backButton, int zOrder = kZOrder);

    // Presses a button: the dialog goes, then the button's action runs. Out of range does nothing.
    void press(size_t index);
    bool onBackKey() override;
    // The keyboard focus starts on the way back (the button Escape presses), so Enter never takes the other answer unasked.
    eng::Node* preferredFocus() const override;

    eng::Sprite* panel() const { return panel_; }
    eng::Label* titleLabel() const { return titleLabel_; }
    eng::Label* messageLabel() const { return messageLabel_; }
    std::vector<eng::MenuItemSprite*> const& buttonItems() const { return items_; }
    size_t backButton() const { return backButton_; }
    // The world-space centre of a button; (-1, -1) when there is none.
    eng::Vec2 buttonCentre(size_t index) const;

    // Above the top bar (8000) and the notifications (7000), below the rules book (10000).
    static constexpr int kZOrder = 9000;

    // The buttons' scale and the gap between them for a row of `count` buttons whose unscaled
    // widths add up to `buttonsWidth`, in a panel `panelWidth` wide: the usual size when the row
    // fits inside the panel's rim, otherwise smaller and closer together so that it does.
    struct RowFit {
        float scale;
        float gap;
    };
    static RowFit fitButtonRow(float buttonsWidth, size_t count, float panelWidth);

private:
    void build(std::string const& title, std::string const& message);

    std::vector<Button> buttons_;
    std::vector<eng::MenuItemSprite*> items_;
    size_t backButton_ = 0;
    eng::Sprite* panel_ = nullptr;
    eng::Label* titleLabel_ = nullptr;
    eng::Label* messageLabel_ = nullptr;
    bool closed_ = false;
};
