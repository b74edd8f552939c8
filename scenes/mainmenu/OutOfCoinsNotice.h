// What a player who ran out of coins can do next, told on the main menu.
//
// The game screen sends a player who cannot pay the smallest stake back to
// the menu; the menu then shows "Out of coins" in the game's dialog look with
// what can be collected now or when: the two-hour bonus ("COLLECT" when it is
// due, else its countdown, which runs on in the dialog) and the video offer
// when a video is ready ("WATCH"). While the bonus is due a gold arrow points
// at the bar's COLLECT button. The notice ends once a reward has raised the
// balance.
#pragma once

#include <string>

#include "core/UserMoney.h"
#include "engine/base/Node.h"

class BottomBarInMainmenuNode;
class GameDialogNode;
class MainMenuScene;

namespace eng {
class Sprite;
}

class OutOfCoinsNotice : public eng::Node {
public:
    // Starts the notice over `menu` and shows its dialog at once.
    static OutOfCoinsNotice* start(MainMenuScene* menu, BottomBarInMainmenuNode* bar);

    // The dialog's text for these facts.
    static std::string messageFor(int secondsUntilBonus, bool videoReady, UserMoney const& bonusCoins,
                                  UserMoney const& videoCoins);

    // Every half second: the countdown, the offers, the arrow, the end.
    void refresh();

    GameDialogNode* dialog() const;
    eng::Sprite* pointer() const { return pointer_; }
    bool isOver() const { return over_; }
    // The dialog is up and offers the due bonus.
    bool offersCollect() const { return dialog() != nullptr && shownOffers_.bonusDue; }

    static constexpr float kRefreshInterval = 0.5f;
    static constexpr int kDialogZOrder = 9000;
    static constexpr int kPointerZOrder = 3500; // over the bottom bar, under every popup

private:
    struct Offers {
        bool bonusDue = false;
        bool videoReady = false;
        bool operator==(Offers const&) const = default;
    };
    Offers currentOffers() const;
    void showDialog(Offers offers);
    void placePointer(bool shown);
    void finish();

    MainMenuScene* menu_ = nullptr;
    BottomBarInMainmenuNode* bar_ = nullptr;
    eng::RefPtr<GameDialogNode> dialog_;
    eng::Sprite* pointer_ = nullptr;
    Offers shownOffers_;
    UserMoney startBalance_;
    bool dialogClosedByPlayer_ = false;
    bool over_ = false;
};
