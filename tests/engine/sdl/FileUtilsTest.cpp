// Search paths: appended in order, earlier paths win, absolute names as they are.
#include "engine/sdl/FileUtils.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/engine/sdl/LogCapture.h"
#include "tests/engine/sdl/TempFolder.h"

namespace fs = std::filesystem;

// The folder holds one file at the top, one name present in two subfolders, and files that exist
// only under main, so a lookup's answer shows which search path it came from.
class FileUtilsTest : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = uniqueTempFolder("files");
        fs::remove_all(root_);
        // Each file's content is its own relative name, so reading a file also proves which one
        // was opened.
        for (char const* f : {"top.txt", "slotgame/both.txt", "main/both.txt", "main/only-main.txt", "main/snd/a.ogg"})
            touch(f, f);
        // FileUtils is one shared instance. The tests count on this call dropping the search paths
        // added by an earlier test.
        eng::FileUtils::instance().setAssetRoot(root_.string());
    }
    void TearDown() override { fs::remove_all(root_); }

    void touch(std::string const& name, std::string const& content) {
        fs::create_directories((root_ / name).parent_path());
        std::ofstream(root_ / name) << content;
    }

    fs::path root_;
};

TEST_F(FileUtilsTest, LooksNamesUpInTheOrderPathsWereAppended) {
    eng::FileUtils& files = eng::FileUtils::instance();
    EXPECT_EQ(files.fullPathForFilename("only-main.txt"), "") << "not before main is a search path";
    files.addSearchPath("slotgame");
    files.addSearchPath("main");
    // Three paths: the asset root plus the two just added.
    ASSERT_EQ(files.getSearchPaths().size(), 3u);
    EXPECT_EQ(files.getSearchPaths()[0], root_.string()) << "the asset root stays first";
    EXPECT_EQ(files.fullPathForFilename("top.txt"), (root_ / "top.txt").string());
    // The name is in both folders; slotgame wins because it was added before main.
    EXPECT_EQ(files.fullPathForFilename("both.txt"), (root_ / "slotgame/both.txt").string());
    EXPECT_EQ(files.fullPathForFilename("only-main.txt"), (root_ / "main/only-main.txt").string());
    EXPECT_EQ(files.fullPathForFilename("snd/a.ogg"), (root_ / "main/snd/a.ogg").string());
    EXPECT_EQ(files.fullPathForFilename("missing.txt"), "");
    EXPECT_EQ(files.fullPathForFilename(""), "");
    std::string const absolute = (root_ / "main/both.txt").string();
    EXPECT_EQ(files.fullPathForFilename(absolute), absolute);
}

TEST_F(FileUtilsTest, AnAnswerFollowsFilesAddedWithANewSearchPath) {
    eng::FileUtils& files = eng::FileUtils::instance();
    // This miss is asked for on purpose: a lookup that remembered it would still answer the empty
    // string after main is added.
    EXPECT_EQ(files.fullPathForFilename("only-main.txt"), "");
    files.addSearchPath("main");
    EXPECT_NE(files.fullPathForFilename("only-main.txt"), "") << "a cached miss must not outlive a path change";
}

TEST_F(FileUtilsTest, ReadsWholeFilesAndWarnsAboutMissingOnes) {
    eng::FileUtils& files = eng::FileUtils::instance();
    files.addSearchPath("main");
    EXPECT_EQ(files.readText("only-main.txt"), std::optional<std::string>("main/only-main.txt"));
    // Capturing starts after the successful read, so the lines held come from the file that is not
    // there.
    LogCapture log;
    EXPECT_FALSE(files.readBytes("missing.bin").has_value());
    EXPECT_TRUE(log.contains("FILES:", "missing.bin"));
}

// `findAssetRoot` is static, so this test needs neither the fixture's folder nor a root set on the
// instance.
TEST(FileUtilsRoot, TheAssetRootIsAnExistingFolder) {
    EXPECT_TRUE(fs::is_directory(eng::FileUtils::findAssetRoot()));
}
