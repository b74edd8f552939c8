// Sheet plists: the documented layout parses, written sheets read back, and
// malformed files or entries are warnings naming the file.
#include "engine/sdl/SheetPlist.h"

#include <gtest/gtest.h>

#include "tests/engine/sdl/LogCapture.h"

namespace {

// Feeds plist text to the sheet parser and checks the description it returns. The parser has two
// levels of failure: a document without a usable frames dictionary gives no result at all, while a
// bad entry inside it is dropped with a warning and the others are kept. The writer is tested by
// parsing its own output. Warnings are captured per call and must name the file passed along with
// the text, since the text itself does not carry that name.
constexpr char kSheet[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0"><dict>
  <key>frames</key><dict>
    <key>gameplay/slotico-sym1.png</key><dict>
      <key>frame</key><string>{{2,4},{100,90}}</string>
      <key>offset</key><string>{-3,5.5}</string>
      <key>rotated</key><false/>
      <key>sourceColorRect</key><string>{{7,0},{100,90}}</string>
      <key>sourceSize</key><string>{120,101}</string>
    </dict>
    <key>cards/card-back.png</key><dict>
      <key>frame</key><string>{ {104, 4}, {20, 30} }</string>
      <key>offset</key><string>{0,0}</string>
      <key>rotated</key><false/>
      <key>sourceColorRect</key><string>{{0,0},{20,30}}</string>
      <key>sourceSize</key><string>{20,30}</string>
    </dict>
  </dict>
  <key>metadata</key><dict>
    <key>format</key><integer>2</integer>
    <key>textureFileName</key><string>gameplay.pvr.ccz</string>
    <key>size</key><string>{256,128}</string>
  </dict>
</dict></plist>)";

} // namespace

TEST(SheetPlist, ParsesFramesAndMetadata) {
    auto const sheet = eng::parseSheetPlist(kSheet, "gameplay.plist");
    // Stops the test here on failure, as the lines below dereference the result.
    ASSERT_TRUE(sheet.has_value());
    ASSERT_EQ(sheet->frames.size(), 2u);
    // Frames are expected in the order in which the document lists them.
    eng::SheetFrameInfo const& f = sheet->frames[0];
    EXPECT_EQ(f.name, "gameplay/slotico-sym1.png");
    EXPECT_FLOAT_EQ(f.frame.x, 2);
    EXPECT_FLOAT_EQ(f.frame.y, 4);
    EXPECT_FLOAT_EQ(f.frame.width, 100);
    EXPECT_FLOAT_EQ(f.frame.height, 90);
    EXPECT_FLOAT_EQ(f.offsetX, -3);
    EXPECT_FLOAT_EQ(f.offsetY, 5.5f);
    EXPECT_FLOAT_EQ(f.sourceColorRect.x, 7);
    EXPECT_FLOAT_EQ(f.sourceWidth, 120);
    EXPECT_FLOAT_EQ(f.sourceHeight, 101);
    EXPECT_EQ(sheet->frames[1].name, "cards/card-back.png");
    EXPECT_FLOAT_EQ(sheet->frames[1].frame.x, 104) << "spaces inside the braces";
    EXPECT_EQ(sheet->textureFileName, "gameplay.pvr.ccz");
    EXPECT_FLOAT_EQ(sheet->width, 256);
    EXPECT_FLOAT_EQ(sheet->height, 128);
}

TEST(SheetPlist, WrittenSheetsReadBack) {
    eng::SheetDescription sheet;
    sheet.textureFileName = "demo.pvr.ccz";
    sheet.width = 64;
    sheet.height = 32;
    // A fractional and a negative offset are included because a writer that rounds or drops signs
    // would alter them.
    sheet.frames.push_back({"demo/a.png", {0, 0, 32, 32}, 1.5f, -2, false, {1, 2, 32, 32}, 35, 36});
    // An ampersand and angle brackets are markup in XML, so this name survives only if the writer
    // escapes it and the parser turns it back.
    sheet.frames.push_back({"demo/b & <c>.png", {32, 0, 16, 8}, 0, 0, false, {0, 0, 16, 8}, 16, 8});
    auto const back = eng::parseSheetPlist(eng::writeSheetPlist(sheet), "demo.plist");
    ASSERT_TRUE(back.has_value());
    ASSERT_EQ(back->frames.size(), 2u);
    EXPECT_EQ(back->frames[1].name, "demo/b & <c>.png");
    EXPECT_FLOAT_EQ(back->frames[0].offsetX, 1.5f);
    EXPECT_FLOAT_EQ(back->frames[0].offsetY, -2);
    EXPECT_FLOAT_EQ(back->frames[0].sourceColorRect.y, 2);
    EXPECT_FLOAT_EQ(back->frames[0].sourceHeight, 36);
    EXPECT_FLOAT_EQ(back->frames[1].frame.x, 32);
    EXPECT_EQ(back->textureFileName, "demo.pvr.ccz");
    EXPECT_FLOAT_EQ(back->width, 64);
}

// The inputs fail at successive depths: no XML at all, elements left open, then well-formed
// documents whose root, frames key or frames value has the wrong shape. Each must give an empty
// result and not a sheet with zero frames.
TEST(SheetPlist, MalformedFilesAreRefusedWithTheFileName) {
    struct Case {
        char const* what;
        char const* xml;
    };
    Case const cases[] = {
        {"empty", ""},
        {"not xml", "frames = {a.png}"},
        {"unclosed", "<plist><dict><key>frames</key><dict>"},
        {"no dict root", "<plist><array/></plist>"},
        {"no frames", "<plist><dict><key>metadata</key><dict/></dict></plist>"},
        {"frames not a dict", "<plist><dict><key>frames</key><string>x</string></dict></plist>"},
    };
    for (Case const& c : cases) {
        // A new capture for each case, so that a warning from the one before cannot satisfy the
        // check.
        LogCapture log;
        EXPECT_FALSE(eng::parseSheetPlist(c.xml, "broken.plist").has_value()) << c.what;
        EXPECT_TRUE(log.contains("SHEET:", "broken.plist")) << c.what;
    }
}

TEST(SheetPlist, BadFrameEntriesAreSkippedAndTheRestLoads) {
    // Builds one key and dictionary pair. The arguments are copied into the returned string, so
    // passing c_str() of a temporary is fine within the same expression.
    auto entry = [](char const* name, char const* body) {
        return std::string("<key>") + name + "</key><dict>" + body + "</dict>";
    };
    // Shared by the entries that are bad for another reason, so that the size or the rotation is
    // the only thing that can get them refused.
    std::string const good = "<key>frame</key><string>{{0,0},{4,4}}</string>";
    // The faults in turn: no rectangle, a size with one number, a width of 0, a size that is not
    // numeric, a rotated frame, and a string in place of a dictionary. The good entry comes last,
    // so it loads only if the parser carries on after all the others.
    std::string const xml = "<plist><dict><key>frames</key><dict>" +
                            entry("no-rect.png", "<key>offset</key><string>{0,0}</string>") +
                            entry("bad-rect.png", "<key>frame</key><string>{{0,0},{4}}</string>") +
                            entry("empty-rect.png", "<key>frame</key><string>{{0,0},{0,4}}</string>") +
                            entry("bad-size.png", (good + "<key>sourceSize</key><string>{a,b}</string>").c_str()) +
                            entry("rotated.png", (good + "<key>rotated</key><true/>").c_str()) +
                            "<key>not-a-dict.png</key><string>x</string>" + entry("good.png", good.c_str()) +
                            "</dict></dict></plist>";
    LogCapture log;
    auto const sheet = eng::parseSheetPlist(xml, "mixed.plist");
    ASSERT_TRUE(sheet.has_value());
    // Exactly one frame may remain; a second would mean that a bad entry slipped through.
    ASSERT_EQ(sheet->frames.size(), 1u);
    EXPECT_EQ(sheet->frames[0].name, "good.png");
    // The good entry has no sourceSize, so the width 4 can come only from its frame rectangle.
    EXPECT_FLOAT_EQ(sheet->frames[0].sourceWidth, 4) << "source size defaults to the frame size";
    // Each dropped entry needs a warning holding both the plist's name and its own, so that it can
    // be found in a large sheet.
    for (char const* name : {"no-rect.png", "bad-rect.png", "empty-rect.png", "bad-size.png", "rotated.png",
                             "not-a-dict.png"})
        EXPECT_TRUE(log.contains("mixed.plist", name)) << name;
}

// Reading from disk reports an absent file in the same way as malformed text: an empty result and
// a SHEET: warning, here with the full path.
TEST(SheetPlist, MissingFileIsAWarning) {
    LogCapture log;
    EXPECT_FALSE(eng::readSheetPlistFile("/nonexistent/sheet.plist").has_value());
    EXPECT_TRUE(log.contains("SHEET:", "/nonexistent/sheet.plist"));
}
