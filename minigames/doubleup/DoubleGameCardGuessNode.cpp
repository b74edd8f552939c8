// The card-guess double-up: table layout, dealing, guesses and their outcome.
#include "minigames/doubleup/DoubleGameCardGuessNode.h"

#include "app/graphics/GraphicsExt.h"
#include "app/sounds/SoundsManager.h"
#include "app/startup/Dim.h"
#include "core/Helper.h"
#include "engine/base/Actions.h"
#include "engine/base/Ease.h"
#include "engine/sdl/Menu.h"
#include "engine/sdl/Sprite.h"
#include "minigames/doubleup/CardsDeckManager.h"
#include "minigames/doubleup/PokerCardNode.h"
#include "state/CoinKeeper.h"
#include "widgets/buttons/BigButtonNode.h"
#include "widgets/buttons/GameButtonNode.h"

namespace {

constexpr float kCardScale = 0.8f;
constexpr float kTakeRewardScale = 0.8f;
constexpr float kDealSeconds = 0.1f;      // a step of the opening deal
constexpr float kPlaySeconds = 0.25f;     // a step after a right guess
constexpr float kSlideShare = 1.5f;       // the card slides into the row over this many steps
constexpr float kSlideEaseRate = 1.5f;
constexpr float kRowTiltDegrees = 2.0f;
constexpr float kNextCardDelay = 0.01f;
constexpr float kLostGameDelay = 1.0f;
// A lost guess: the card that lost comes forward and the message pops over the table.
constexpr float kLostCardLift = 1.12f;
constexpr float kLostCardLiftSeconds = 0.18f;
constexpr float kLostMessageScale = 0.55f;
constexpr float kLostMessageRise = 26.0f;
constexpr float kLostMessagePopSeconds = 0.22f;
constexpr int kLostMessageZOrder = 400;
constexpr uint8_t kLostTileOpacity = 120;

eng::MenuItem* imageItem(char const* frame, std::function<void()> const& action) {
    eng::MenuItem::Callback callback;
    // A null action leaves the callback empty, as for the decorations between the buttons.
    // Wrapping it regardless would give them a callback that throws when it calls an empty
    // function.
    if (action) {
        callback = [action](eng::MenuItem*) { action(); };
    }
    return eng::MenuItemSprite::create(GraphicsExt::createSpriteSafely(frame, false), callback);
}

float frameHeight(char const* frame) {
    // This sprite is made only to be measured and is not added to the table.
    eng::Sprite* sprite = GraphicsExt::createSpriteSafely(frame, false);
    return sprite->contentSize().height;
}

} // namespace

DoubleGameCardGuessNode* DoubleGameCardGuessNode::create() {
    return eng::make<DoubleGameCardGuessNode>();
}

int DoubleGameCardGuessNode::multiplierForGuess(int guess, int suit) {
    // The result is the factor for the stake, and 0 means the guess lost. A colour covers two
    // suits and pays 2, a single suit pays 4: for a diamond, red gives 2, diamonds 4 and hearts 0.
    // An unknown guess loses.
    switch (guess) {
    case kGuessRed: return suit == PokerCard::kHearts || suit == PokerCard::kDiamonds ? 2 : 0;
    case kGuessBlack: return suit == PokerCard::kClubs || suit == PokerCard::kSpades ? 2 : 0;
    case kGuessHearts: return suit == PokerCard::kHearts ? 4 : 0;
    case kGuessDiamonds: return suit == PokerCard::kDiamonds ? 4 : 0;
    case kGuessClubs: return suit == PokerCard::kClubs ? 4 : 0;
    case kGuessSpades: return suit == PokerCard::kSpades ? 4 : 0;
    default: return 0;
    }
}

void DoubleGameCardGuessNode::initialize(GameEventsProtocol* protocol) {
    doubleGameType_ = kDoubleGameTypeCardGuess;
    DoubleGameDummyNode::initialize(protocol);
    // The reset leaves the index at 0, so the decoration takes deck()[1] and the opening deal
    // begins with deck()[2].
    CardsDeckManager::manager()->resetDeck();

    // Has to come first: it works out deckPosition_, rewardMenuPosition_ and rowStartPosition_,
    // which the cards and the reward menu below are placed by.
    buildGuessRows();

    // The table decoration: a face-down card on the deck that never takes part in the game.
    decorationCard_ = placeCardOnDeck();

    buildRewardMenu();
    takeNextCardFromDeck();
}

void DoubleGameCardGuessNode::buildGuessRows() {
    eng::Menu* colours = eng::Menu::create({
        guessItems_[kGuessRed] = imageItem("riskgame/button-red.png", [this]() { clickOnRed(); }),
        imageItem("riskgame/decor-2x.png", nullptr),
        guessItems_[kGuessBlack] = imageItem("riskgame/button-black.png", [this]() { clickOnBlack(); }),
    });
    colours->alignItemsHorizontallyWithPadding(0);

    // Each button is stored under its guess constant while the list is written, so guessItems_
    // does not depend on the order in the row, where spades come before clubs.
    eng::Menu* suits = eng::Menu::create({
        guessItems_[kGuessHearts] = imageItem("riskgame/button-red-hearts.png", [this]() { clickOnHearts(); }),
        imageItem("riskgame/decor-splitter.png", nullptr),
        guessItems_[kGuessDiamonds] = imageItem("riskgame/button-red-diamonds.png", [this]() { clickOnDiamonds(); }),
        imageItem("riskgame/decor-4x.png", nullptr),
        guessItems_[kGuessSpades] = imageItem("riskgame/button-black-spades.png", [this]() { clickOnSpades(); }),
        imageItem("riskgame/decor-splitter.png", nullptr),
        guessItems_[kGuessClubs] = imageItem("riskgame/button-black-clubs.png", [this]() { clickOnClubs(); }),
    });
    suits->alignItemsHorizontallyWithPadding(0);

    eng::Vec2 const centre = Dim::getSpriteCenter(this);
    float const H = contentSize().height;
    float const W = contentSize().width;
    float const h4 = frameHeight("riskgame/decor-4x.png");
    float const h2 = frameHeight("riskgame/decor-2x.png");
    // The suits stand on the bottom edge, the colours on top of them, and the deck in the middle
    // of what is left. With H = 540, h4 = 80 and h2 = 60 the rows lie 230 and 160 below the centre
    // and the deck 70 above it.
    suits->setPosition(centre + eng::Vec2(0, -H / 2 + h4 / 2));
    colours->setPosition(centre + eng::Vec2(0, -H / 2 + h4 + h2 / 2));
    deckPosition_ = centre + eng::Vec2(0, (h2 + h4) / 2);
    // The reward menu and the start of the card row lie a quarter of the width to the left and
    // right of the deck, at its height.
    rewardMenuPosition_ = eng::Vec2(centre.x - W / 4, deckPosition_.y);
    rowStartPosition_ = eng::Vec2(centre.x + W / 4, deckPosition_.y);
    addChild(suits, kTableZOrder);
    addChild(colours, kTableZOrder);
}

void DoubleGameCardGuessNode::buildRewardMenu() {
    rewardTile_ = BigButtonNode::create();
    rewardTile_->initialize(nullptr, "basic/daily-reward-day3.png", currentReward_, RewardAmountNode::kTypeCoins);
    rewardTile_->setTitle("Reward", false);
    // The tile and the button share clickOnExit(), which refuses while takeRewardItem_ is hidden,
    // so the tile is no way out before the first right guess.
    rewardTileItem_ = eng::MenuItemSprite::create(rewardTile_, [this](eng::MenuItem*) { clickOnExit(); });

    takeRewardButton_ = GameButtonNode::create("Take Reward", 0);
    takeRewardItem_ = eng::MenuItemSprite::create(takeRewardButton_, [this](eng::MenuItem*) { clickOnExit(); });
    takeRewardItem_->setScale(kTakeRewardScale);
    // More than looks: clickOnExit() reads this visibility as the sign that a guess has been won.
    // doLogicOnCardMatch() turns it on.
    takeRewardItem_->setVisible(false);

    rewardMenu_ = eng::Menu::createWithItems(rewardTileItem_, takeRewardItem_);
    rewardMenu_->alignItemsVerticallyWithPadding(0);
    rewardMenu_->setPosition(rewardMenuPosition_);
    addChild(rewardMenu_, kTableZOrder);
}

void DoubleGameCardGuessNode::updateRewardValue(UserMoney const& reward) {
    DoubleGameDummyNode::updateRewardValue(reward);
    // Before buildRewardMenu() there is no tile to update; the tile is then built with the
    // currentReward_ of that moment.
    if (rewardTile_ != nullptr) {
        rewardTile_->updateRewardAmount(currentReward_, RewardAmountNode::kTypeCoins);
    }
}

PokerCardNode* DoubleGameCardGuessNode::placeCardOnDeck() {
    PokerCardNode* card = PokerCardNode::create(CardsDeckManager::manager()->getNextCard(), false, objModel());
    card->setPosition(deckPosition_);
    card->setScale(kCardScale);
    addChild(card, kTableZOrder);
    return card;
}

void DoubleGameCardGuessNode::takeNextCardFromDeck() {
    // Input stays off while cards are on the move. It comes back only below, when the row has its
    // open cards and a new one lies face down on the deck.
    inputEnabled_ = false;
    activeCard_ = placeCardOnDeck();
    if (playedCards_.size() >= static_cast<size_t>(kOpenCardsCount)) {
        inputEnabled_ = true; // the card waits face down for a guess
        return;
    }
    // The opening deal: open cards go straight into the row so the player sees them before guessing.
    activeCard_->showFrontSideWithoutAnimation();
    // The end of this slide calls takeNextCardFromDeck() again, so the opening deal runs by
    // itself. If kOpenCardsCount were 3, three cards would go into the row and the fourth would
    // wait for a guess.
    pushActiveCardToSequence();
}

void DoubleGameCardGuessNode::clickOnGuess(int guess) {
    // A second click while the card turns finds input off, so one card takes one guess and its
    // outcome is saved once.
    if (!inputEnabled_ || activeCard_ == nullptr) {
        return;
    }
    inputEnabled_ = false;
    guess_ = guess;
    // The card lies on the table already: the guess's outcome is saved before the card turns.
    int const multiplier = multiplierForGuess(guess_, activeCard_->getCardAttrs().suit);
    CoinKeeper::setDoubleUpInPlay(multiplier > 0 ? currentReward_ * static_cast<float>(multiplier) : UserMoney::ZERO);
    // currentReward_ is left alone until the card has turned, so onCardFrontSideAppear() starts
    // from the same stake as the save: 100 on the right colour is saved as 200 now and shown as
    // 200 then.
    activeCard_->showFrontSide([this]() { onCardFrontSideAppear(); }, true);
    SoundsManager::fxPlayButtonClick();
}

void DoubleGameCardGuessNode::onCardFrontSideAppear() {
    int const suit = activeCard_ != nullptr ? activeCard_->getCardAttrs().suit : 0;
    // Worked out again from the stored guess and the same card as in clickOnGuess(), so what is
    // shown matches what was saved. guess_ cannot change in between through a click, as input is
    // off.
    int const multiplier = multiplierForGuess(guess_, suit);
    if (multiplier > 0) {
        doLogicOnCardMatch(multiplier);
        SoundsManager::fxPlayRiskCaseGood();
        return;
    }
    updateRewardValue(UserMoney::ZERO);
    SoundsManager::fxPlayRiskCaseBad();
    showLoss();
    // The loss stays in view for a second before the game ends. Input is not turned back on in
    // that time, so neither a guess nor an exit can come in between.
    runAction(eng::Sequence::create(eng::DelayTime::create(kLostGameDelay),
                                    eng::Callback::create([this]() { doLogicOnCardMismatch(); })));
}

void DoubleGameCardGuessNode::showLoss() {
    // The card stays face up and comes forward, so the player sees what lost.
    if (activeCard_ != nullptr) {
        // The lift is relative to the card's scale on the table: 0.8 * 1.12 = 0.896.
        activeCard_->runAction(
            eng::EaseOut::create(eng::ScaleTo::create(kLostCardLiftSeconds, kCardScale * kLostCardLift), 2.0f));
    }
    // The stake is gone: the tile steps back behind the message.
    if (rewardTile_ != nullptr) {
        rewardTile_->setOpacity(kLostTileOpacity);
    }
    lossMessage_ = GraphicsExt::createSpriteSafely("reward/txt-youlose.png", false);
    eng::Vec2 const centre = Dim::getSpriteCenter(this);
    // The content size does not include the scale, so it is applied here. A card 200 high stands
    // 160 on the table, and the message then lies 160 * 0.5 * 1.12 - 26 = 63.6 below the deck's
    // centre.
    float const cardHeight = activeCard_ != nullptr ? activeCard_->contentSize().height * kCardScale : 0.0f;
    // Across the card's lower edge: its index and face stay in sight, the guess buttons clear.
    lossMessage_->setPosition(centre.x, deckPosition_.y - cardHeight * 0.5f * kLostCardLift + kLostMessageRise);
    // The message starts at 0.55 * 0.3 = 0.165 and springs to 0.55 in 0.66 s, so it has settled
    // before the game closes.
    lossMessage_->setScale(kLostMessageScale * 0.3f);
    lossMessage_->runAction(eng::EaseElasticOut::create(
        eng::ScaleTo::create(kLostMessagePopSeconds * 3.0f, kLostMessageScale), 0.6f));
    addChild(lossMessage_, kLostMessageZOrder);
}

void DoubleGameCardGuessNode::doLogicOnCardMatch(int multiplier) {
    // The win becomes the next stake, so right guesses multiply: 10 with a right colour and then a
    // right suit becomes 20 and then 80.
    updateRewardValue(currentReward_ * static_cast<float>(multiplier));
    takeRewardItem_->setVisible(true);
    pushActiveCardToSequence();
}

void DoubleGameCardGuessNode::doLogicOnCardMismatch() {
    doFinishGameWithFailed();
}

void DoubleGameCardGuessNode::pushActiveCardToSequence() {
    if (activeCard_ == nullptr) {
        return;
    }
    // Read before the new card joins the row. While the row is short of its open cards this is the
    // opening deal, at 0.1 s a step; afterwards a step takes 0.25 s. The new card slides for one
    // and a half steps, 0.15 or 0.375 s, so the others have made room before it arrives.
    float const d = playedCards_.size() < static_cast<size_t>(kOpenCardsCount) ? kDealSeconds : kPlaySeconds;
    // The cards already in the row move one step on. The new card is added only after this loop,
    // or it would be shifted as well while sliding to rowStartPosition_.
    for (eng::RefPtr<PokerCardNode> const& card : playedCards_) {
        // The tilt is added to the one a card already has, so each later push turns it a little
        // further, by up to 2 degrees either way.
        float const tilt = trevok::Helper::getRandFloat(-kRowTiltDegrees, kRowTiltDegrees);
        card->runAction(eng::Spawn::create(eng::MoveBy::create(d, rowStep_), eng::RotateBy::create(d, tilt)));
    }
    playedCards_.emplace_back(activeCard_);
    activeCard_->runAction(eng::Sequence::create(
        eng::EaseIn::create(eng::MoveTo::create(kSlideShare * d, rowStartPosition_), kSlideEaseRate),
        eng::Callback::create([this]() { pushActiveCardToSequenceComplete(); })));
    // Cleared only after the slide has been started through it. From here the card belongs to the
    // row, and clickOnGuess() has no card to act on until the next one is placed.
    activeCard_ = nullptr;
    SoundsManager::fxPlayCardSlide();
}

void DoubleGameCardGuessNode::pushActiveCardToSequenceComplete() {
    // The short wait runs on this node and not on the card, so the next card is placed outside the
    // action that has just finished.
    runAction(eng::Sequence::create(eng::DelayTime::create(kNextCardDelay),
                                    eng::Callback::create([this]() { takeNextCardFromDeck(); })));
}

void DoubleGameCardGuessNode::clickOnExit() {
    // Leaving takes a right guess and a card waiting face down. While a card slides or turns, and
    // after a loss, input is off and the click does nothing.
    if (takeRewardItem_ == nullptr || !takeRewardItem_->isVisible() || !inputEnabled_) {
        return;
    }
    // Turned off before the game is finished, so a second click on the tile or the button cannot
    // pay the reward again.
    inputEnabled_ = false;
    doFinishGameWithReward(currentReward_, false);
    SoundsManager::fxPlayButtonClick();
}
