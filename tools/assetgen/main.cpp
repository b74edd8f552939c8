// slotgame-assetgen: draws every image, sheet frame, bitmap font and sound of
// the game from code and writes them under the output folder.
//
//   slotgame-assetgen --list frames.txt --out <build>/assets/main --key k0,k1,k2,k3 [--contact sheet.png]
//   slotgame-assetgen --icons DIR --icon-name NAME     the program's icon in the hicolor sizes
//
// The list names every asset the game asks for; the run fails when something
// drawn is not listed, something listed is not drawn, or a size differs.
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <string>

#include "tools/assetgen/Art.h"
#include "tools/assetgen/AssetList.h"
#include "tools/assetgen/BitmapFontMaker.h"
#include "tools/assetgen/ContactSheet.h"
#include "tools/assetgen/Fonts.h"
#include "tools/assetgen/ImageFiles.h"
#include "tools/assetgen/Parallel.h"
#include "tools/assetgen/SheetPacker.h"
#include "tools/assetgen/Sounds.h"
#include "tools/assetgen/TextureArchiveWriter.h"

using namespace assetgen;

namespace {

struct Options {
    std::string list, out, key, contact, icons, iconName = "slotgame";
};

// Reads flag and value pairs, a repeated flag keeping its last value. Running without arguments
// fails at the final checks, which makes main print the usage.
bool parseOptions(int argc, char** argv, Options& o) {
    if ((argc - 1) % 2 != 0) return false; // every option takes a value: a last one without is refused
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string const flag = argv[i];
        std::string const value = argv[i + 1];
        if (flag == "--list") o.list = value;
        else if (flag == "--out") o.out = value;
        else if (flag == "--key") o.key = value;
        else if (flag == "--contact") o.contact = value;
        else if (flag == "--icons") o.icons = value;
        else if (flag == "--icon-name") o.iconName = value;
        else return false;
    }
    // The two modes exclude each other: with --icons neither --list nor --out may be given,
    // otherwise list, output folder and key are all required.
    if (!o.icons.empty()) return o.list.empty() && o.out.empty() && !o.iconName.empty();
    return !o.list.empty() && !o.out.empty() && !o.key.empty();
}

// Creates each parent in turn: "a/b" makes "a", then "a/b". Starting at 1 skips the empty name
// before a leading slash. The results are ignored because existing folders fail too; a folder that
// is really absent shows up when files are written into it.
void makeDirs(std::string const& path) {
    for (size_t i = 1; i <= path.size(); ++i)
        if (i == path.size() || path[i] == '/') ::mkdir(path.substr(0, i).c_str(), 0755);
}

bool endsWith(std::string const& s, char const* tail) {
    size_t const n = std::strlen(tail);
    // The length test comes first because s.size() - n would wrap around for a string shorter than
    // the tail.
    return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

} // namespace

// Ends with 2 for bad arguments or a bad key, 1 when anything could not be read, drawn or written,
// and 0 otherwise.
int main(int argc, char** argv) {
    Options opt;
    if (!parseOptions(argc, argv, opt)) {
        std::fprintf(stderr, "usage: slotgame-assetgen --list frames.txt --out DIR --key k0,k1,k2,k3 [--contact PNG]\n"
                             "       slotgame-assetgen --icons DIR [--icon-name NAME]\n");
        return 2;
    }
    if (!opt.icons.empty()) {
        if (!openFonts()) return 1;
        if (!writeAppIcons(opt.icons, opt.iconName)) {
            std::fprintf(stderr, "assetgen: cannot write the icons into %s\n", opt.icons.c_str());
            return 1;
        }
        return 0;
    }
    // Parsed before the list is read and anything is drawn, so that a mistyped key ends the run at
    // once.
    std::optional<ArchiveKey> const key = parseArchiveKey(opt.key);
    if (!key) {
        std::fprintf(stderr, "assetgen: the key must be four 32-bit numbers\n");
        return 2;
    }
    std::optional<AssetList> const list = readAssetList(opt.list);
    if (!list || !openFonts()) return 1;
    // Makes the output folder and "snd" below it in one call; it has to come before the tasks,
    // which write into both.
    makeDirs(opt.out + "/snd");

    // Art, fonts and sounds are independent: run them all at once.
    using ArtFn = void (*)(ArtSink&);
    ArtFn const art[] = {drawBackgrounds,    drawSymbols,      drawMachine, drawGameplayPanels, drawTopAndMenuBars,
                         drawButtonsAndTiles, drawRewardTitles, drawRewardGlyphs, drawCards, drawRiskGame,
                         drawWheel,          drawPaytable,     drawDialogsAndAds};
    constexpr size_t kArt = sizeof art / sizeof art[0];
    // Each drawing function fills a sink of its own, so the art tasks need no lock. The vector
    // gets its full size first and must not grow later, since the tasks refer to its elements.
    std::vector<ArtSink> sinks(kArt);
    std::vector<std::function<void()>> tasks;
    // The index is captured by value because the loop variable has moved on by the time the task
    // runs.
    for (size_t i = 0; i < kArt; ++i) tasks.push_back([&, i] { art[i](sinks[i]); });
    std::vector<std::string> soundNames;
    for (AssetEntry const& e : list->entries)
        if (e.kind == "sound") soundNames.push_back(e.name);
    std::mutex failMutex;
    std::vector<std::string> failures;
    // Called from tasks that may run at the same moment, hence the lock. Failures are gathered
    // rather than ending the run, so one run reports them all.
    auto fail = [&](std::string const& what) {
        std::lock_guard<std::mutex> lock(failMutex);
        failures.push_back(what);
    };
    for (std::string const& name : soundNames)
        tasks.push_back([&, name] {
            // The listed name already carries its folder, as in "snd/wof-tick.ogg".
            if (!writeSound(name, opt.out + "/" + name)) fail("cannot make sound " + name);
        });
    std::vector<std::string> fontNames;
    for (AssetEntry const& e : list->entries)
        if (e.kind == "font") fontNames.push_back(e.name);
    for (std::string const& name : fontNames)
        tasks.push_back([&, name] {
            if (!writeBitmapFont(name, opt.out)) fail("cannot make font " + name);
        });
    // Everything below reads the sinks, so all tasks must have finished when this returns.
    runParallel(tasks);

    // Check the drawings against the list and sort them into sheets and files.
    std::map<std::string, std::vector<NamedImage>> sheets;
    // These point into the images held by the sinks, which therefore must stay unchanged until the
    // writes are done. The sheets hold copies instead.
    std::vector<NamedImage const*> files, all;
    std::set<std::string> drawn;
    for (ArtSink const& sink : sinks)
        for (NamedImage const& n : sink.images) {
            // One drawing can be listed several times, for instance in two sheets; it then goes to
            // each place but only once into the contact sheet.
            std::vector<AssetEntry const*> const entries = list->findAll(n.name);
            if (entries.empty()) {
                fail("drawn but not listed: " + n.name);
                continue;
            }
            drawn.insert(n.name);
            all.push_back(&n);
            for (AssetEntry const* e : entries) {
                // A wrong size is recorded, yet the image is still packed or written; only the
                // exit status tells that the run failed.
                if (e->width != n.image.width || e->height != n.image.height)
                    fail(n.name + " is " + std::to_string(n.image.width) + "x" + std::to_string(n.image.height) +
                         ", listed as " + std::to_string(e->width) + "x" + std::to_string(e->height));
                // Any kind other than "file" is taken as the name of the sheet the frame belongs
                // to.
                if (e->kind == "file") files.push_back(&n);
                else sheets[e->kind].push_back(n);
            }
        }
    // Fonts and sounds report failures from their own tasks, and an alias is only a further name
    // for a sheet, so none of them is expected among the drawings.
    for (AssetEntry const& e : list->entries)
        if (e.kind != "font" && e.kind != "sound" && e.kind != "alias" && !drawn.count(e.name))
            fail("listed but not drawn: " + e.name);
    std::map<std::string, std::vector<std::string>> aliases; // sheet -> further names it is written under
    for (AssetEntry const& e : list->entries)
        if (e.kind == "alias") aliases[e.source].push_back(e.name);

    // Pack and write the sheets and the plain images.
    std::vector<std::function<void()>> writes;
    for (auto& [sheetName, frames] : sheets)
        writes.push_back([&, name = sheetName, &frames = frames] {
            PackedSheet const packed = packSheet(frames);
            // A texture of width 0 is how a sheet that could not be packed is recognised.
            if (packed.texture.width == 0) {
                fail("sheet " + name + " does not fit");
                return;
            }
            // Encoded once and written under every name of the sheet, so an alias has the same
            // texture bytes.
            std::vector<uint8_t> const archive = encodeArchive(packed.texture, *key);
            std::vector<std::string> names = {name};
            for (std::string const& a : aliases[name]) names.push_back(a);
            for (std::string const& n : names) {
                // The plist is built anew for each name because it refers to the texture file by
                // that name.
                std::string const plist = sheetPlist(packed, n + ".pvr.ccz");
                if (archive.empty() || !writeBytes(opt.out + "/" + n + ".pvr.ccz", archive.data(), archive.size()) ||
                    !writeBytes(opt.out + "/" + n + ".plist", plist.data(), plist.size()))
                    fail("cannot write sheet " + n);
            }
        });
    for (NamedImage const* f : files)
        writes.push_back([&, f] {
            std::string const path = opt.out + "/" + f->name;
            // Whatever does not end in ".jpg" is written as PNG.
            bool const ok = endsWith(f->name, ".jpg") ? writeJpeg(path, f->image) : writePng(path, f->image);
            if (!ok) fail("cannot write " + path);
        });
    if (!opt.contact.empty())
        writes.push_back([&] {
            if (!writePng(opt.contact, contactSheet(all))) fail("cannot write " + opt.contact);
        });
    runParallel(writes);

    // The tasks are over by now, so the list is read without the lock.
    for (std::string const& f : failures) std::fprintf(stderr, "assetgen: %s\n", f.c_str());
    if (!failures.empty()) return 1;
    // Counts distinct image names, and sheets without their aliases.
    std::printf("assetgen: %zu images, %zu sheets, %zu fonts, %zu sounds in %s\n", drawn.size(), sheets.size(),
                fontNames.size(), soundNames.size(), opt.out.c_str());
    return 0;
}
