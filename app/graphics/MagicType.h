// The kinds of fly objects of the sparkle effects.
#pragma once

enum kMagicType {
    kMagicType_Star = 1, // "basic/star.png"
    kMagicType_Coin = 2, // "basic/coin.png"
};
