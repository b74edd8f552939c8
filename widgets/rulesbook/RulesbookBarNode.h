// The paytable book: full-size page images over a dark backdrop.
//
// The book is centred on its own origin (the main menu puts it at the middle
// of the screen, above both bars). Previous and next buttons turn the pages;
// the unusable direction is drawn all but invisible and its tap does nothing.
// Under the last page the keyboard's keys are listed. The mouse wheel turns
// the pages (up the previous, down the next).
// It closes by its own close button, by the close button it puts on the top
// bar, by a tap anywhere on the backdrop (the top bar's area included) or by
// the back key.
#pragma once

#include "scenes/framework/BackKey.h"
#include "scenes/framework/DummyBarNode.h"

class NodedSprite;

namespace eng {
class Label;
class Menu;
class MenuItemSprite;
} // namespace eng

class RulesbookBarNode : public DummyBarNode, public BackKeyTarget {
public:
    static RulesbookBarNode* create();

    using DummyBarNode::initialize;
    // Builds the book opened at `page`.
    virtual void initialize(GameEventsProtocol* protocol, int page);
    // Adds the book's close button to the top bar.
    void openWithAnimation();
    // Shows `page`, clamped to the book.
    void showPage(int page);
    void clickOnPrevPage();
    void clickOnNextPage();
    void clickOnBackground();
    // Takes the book's close button off the top bar and removes the book.
    void closeWithAnimationAndDrop();
    // Escape closes the book, like its close button (without a sound, like the backdrop).
    bool onBackKey() override;

    int currentPage() const { return currentPage_; }
    int pagesCount() const { return pagesCount_; }
    // Sets how many pages the book has (a machine with another paytable; tests).
    void setPagesCount(int count) { pagesCount_ = count; }
    eng::Node* pageLayer() const { return pageLayer_; }
    // The keyboard's keys, under the last page (null on the others).
    eng::Label* keysLabel() const { return keysLabel_; }
    static constexpr char kKeysText[] =
        "Keys:  Space or Enter spin or land the running reels (hold for auto-spin)    A auto-spin options    T turbo\n"
        "Up / Down bet    Left / Right lines    M max bet    D double-up    H history    F11 full screen    Escape back\n"
        "Tab / Shift-Tab move the focus, Enter presses    Controller: A Enter  B back  X auto-spin  Y turbo  Start spin  LB / RB bet";
    eng::MenuItemSprite* backdropItem() const { return backdropItem_; }
    eng::MenuItemSprite* closeItem() const { return closeItem_; }
    eng::MenuItemSprite* prevItem() const { return prevItem_; }
    eng::MenuItemSprite* nextItem() const { return nextItem_; }
    NodedSprite* topBarCloseButton() const { return topBarCloseButton_; }

    static constexpr int kZOrderBackdrop = 10;
    static constexpr int kZOrderPage = 30;
    static constexpr int kZOrderButtons = 40;
    static constexpr uint8_t kBackdropOpacity = 200;
    // The unusable page-turn direction: there, but all but invisible.
    static constexpr uint8_t kUnusableButtonOpacity = 1;

private:
    int currentPage_ = 1;
    int pagesCount_ = 1;
    eng::Node* pageLayer_ = nullptr;
    eng::Label* keysLabel_ = nullptr;
    NodedSprite* topBarCloseButton_ = nullptr;
    eng::MenuItemSprite* backdropItem_ = nullptr;
    eng::MenuItemSprite* closeItem_ = nullptr;
    eng::MenuItemSprite* prevItem_ = nullptr;
    eng::MenuItemSprite* nextItem_ = nullptr;
};
