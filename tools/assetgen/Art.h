// The pieces of art, each drawn by one function into a sink of named images.
// The generator runs them on worker threads; each is self-contained.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "tools/assetgen/Draw.h"
#include "tools/assetgen/SheetPacker.h"

namespace assetgen {

struct ArtSink {
    std::vector<NamedImage> images;
    void add(std::string name, Image image) { images.push_back({std::move(name), std::move(image)}); }
};

void drawBackgrounds(ArtSink& sink);      // back-*.jpg, intro.jpg, pixel_b/w.png, box100black.png
void drawSymbols(ArtSink& sink);          // gameplay/slotico-*, gameplay/sloticoblur-*
void drawMachine(ArtSink& sink);          // gameplay/slot-back, win plates, frames, line segments
void drawGameplayPanels(ArtSink& sink);   // panels/*
void drawTopAndMenuBars(ArtSink& sink);   // basic/topbar-*, basic/bottombar-*
void drawButtonsAndTiles(ArtSink& sink);  // basic/button-*, basic/daily-reward-day*, basic/star, basic/coin
void drawRewardTitles(ArtSink& sink);     // reward/txt-*, reward/back-sun*
void drawRewardGlyphs(ArtSink& sink);     // reward/char-*
void drawCards(ArtSink& sink);            // cards/*
void drawRiskGame(ArtSink& sink);         // riskgame/*
void drawWheel(ArtSink& sink);            // wof/*
void drawPaytable(ArtSink& sink);         // paytable/*
void drawDialogsAndAds(ArtSink& sink);    // basic/dialog-*, house-ad-*.jpg

// The program's icon, size x size, and the hicolor theme's sizes of it written as
// <folder>/<N>x<N>/apps/<name>.png (false when a file cannot be written).
inline constexpr int kAppIconSizes[] = {16, 24, 32, 48, 64, 128, 256, 512};
Image drawAppIcon(int size);
bool writeAppIcons(std::string const& folder, std::string const& name);

// A card suit (1 hearts, 2 diamonds, 3 clubs, 4 spades) of height 2r in a colour.
void drawSuit(cairo_t* cr, int suit, double cx, double cy, double r, Rgb color);
// The lucky seven centred on (cx, cy): a gold edge `outline` wide round a red
// body, the body drawn at bodyScaleX x bodyScaleY of the edge's size.
void drawLuckySeven(cairo_t* cr, double cx, double cy, double size, double outline, double bodyScaleX,
                    double bodyScaleY);

// The symbol art by sprite name ("sym1", "wild", ...), 160 x 160 times `scale`;
// also used by the paytable and the splash. Empty for an unknown name.
Image symbolImage(std::string const& spriteName, double scale = 1.0);
// The bonus wheel's face (440 x 440) and a daily-bonus icon (140 x 120, day 1 to 5), for the house ads.
Image wheelImage();
Image dailyRewardIcon(int day);

} // namespace assetgen
