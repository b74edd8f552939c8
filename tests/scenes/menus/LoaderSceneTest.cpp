// The loader: its task list, the filler steps, the percentages and the hand-over to the menu.
#include "scenes/loader/LoaderNode.h"
#include "scenes/loader/LoaderScene.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/sdl/Label.h"
#include "scenes/mainmenu/MainMenuScene.h"
#include "state/RewardsManager.h"
#include "tests/scenes/menus/MenusTestSupport.h"

namespace {

// Tests the loader from its pure helpers up to the whole scene. The static functions that build
// the task list, pad it and format the progress are called directly with fixed inputs, while the
// scene tests run a LoaderScene frame by frame until the menu takes its place. The numbers depend
// on each other: seven real tasks are padded to twenty steps, which makes each step five percent
// of the label. A change to the padding or to the text format therefore shows up in the full run
// as well.
TEST(LoaderTasks, TheGameLoadsCoreSoundsFiveSheetsAndTheBanner) {
    std::vector<std::string> const expected{"Init:Core",          "SoundsFX:*",         "SpriteBatch:gameui0",
                                            "SpriteBatch:cards0", "SpriteBatch:cards1", "SpriteBatch:gameplay0",
                                            "LastAction"};
    EXPECT_EQ(LoaderScene::buildLoaderTasks(), expected);
}

class FillerSteps : public ::testing::TestWithParam<int> {};

// Fillers are empty strings, so dropping the empty entries must give back the input, in its order.
// With 7 tasks the result holds 13 fillers; with 25 it holds none and is not cut to twenty.
TEST_P(FillerSteps, KeepTheRealTasksInOrderAndReachTwentySteps) {
    int const count = GetParam();
    std::vector<std::string> tasks;
    for (int i = 0; i < count; ++i) {
        tasks.push_back("Task:" + std::to_string(i));
    }
    // Repeated with the same input because nothing here fixes where the fillers land: each call
    // has to keep the length and the order, whatever the placing.
    for (int round = 0; round < 20; ++round) {
        std::vector<std::string> const steps = LoaderScene::withFillerSteps(tasks);
        EXPECT_EQ(static_cast<int>(steps.size()), std::max(20, count));
        std::vector<std::string> real;
        std::copy_if(steps.begin(), steps.end(), std::back_inserter(real), [](auto const& s) { return !s.empty(); });
        EXPECT_EQ(real, tasks);
    }
}

// The values sit around the limit of twenty: nothing but fillers, one filler short, exactly full,
// and already over.
INSTANTIATE_TEST_SUITE_P(TaskCounts, FillerSteps, ::testing::Values(0, 1, 7, 19, 20, 25));

struct ProgressCase {
    int index;
    int count;
    char const* text;
};

class LoaderProgressText : public ::testing::TestWithParam<ProgressCase> {};

TEST_P(LoaderProgressText, IsTheTruncatedClampedPercentage) {
    EXPECT_EQ(LoaderNode::progressText(GetParam().index, GetParam().count), GetParam().text);
}

// 2 of 3 is 66.67 and shows 66, so the value is cut, not rounded. A count of 0 reads as finished
// instead of dividing by zero, 30 of 20 stops at 100 and -1 stops at 0.
INSTANTIATE_TEST_SUITE_P(Cases, LoaderProgressText,
                         ::testing::Values(ProgressCase{0, 20, "  Loading..\n0%"}, ProgressCase{7, 20, "  Loading..\n35%"},
                                           ProgressCase{20, 20, "  Loading..\n100%"},
                                           ProgressCase{1, 25, "  Loading..\n4%"}, ProgressCase{2, 3, "  Loading..\n66%"},
                                           ProgressCase{1, 0, "  Loading..\n100%"},
                                           ProgressCase{30, 20, "  Loading..\n100%"},
                                           ProgressCase{-1, 20, "  Loading..\n0%"}));

class LoaderSceneTest : public MenusTest {
protected:
    // Runs the loader from the start and records every percentage the label showed, until the menu is up.
    std::vector<std::string> playLoader() {
        runFirstScene(LoaderScene::createScene());
        std::vector<std::string> shown;
        // The cap of 600 frames at 1/60 s is ten seconds of play, so a loader that never reaches
        // the menu ends in a failed check rather than an endless loop.
        for (int frame = 0; frame < 60 * 10 && topLayerAs<MainMenuScene>() == nullptr; ++frame) {
            if (auto* loader = topLayerAs<LoaderScene>()) {
                // The node is null until the start delay has passed, so the first frames record
                // nothing.
                if (LoaderNode* node = loader->objLoaderNode()) {
                    std::string const text = node->objLabel()->getString();
                    // A percentage stays up for several frames; only a change from the last
                    // recorded text is kept, which gives one entry per step.
                    if (shown.empty() || shown.back() != text) {
                        shown.push_back(text);
                    }
                }
            }
            driver->step(1, 1.0f / 60.0f);
        }
        return shown;
    }
};

TEST_F(LoaderSceneTest, GoesThroughTwentyStepsOfFivePercentThenOpensTheMenu) {
    // Starts from 1 so that the 5 read after the run can only come from the loader's own work.
    RewardsManager::manager()->dailyReward_setGoalsCount(1);
    std::vector<std::string> const shown = playLoader();
    // Twenty steps give 21 texts, because 0% is shown before the first step is done.
    ASSERT_EQ(shown.size(), 21u);
    for (size_t i = 0; i < shown.size(); ++i) {
        EXPECT_EQ(shown[i], "  Loading..\n" + std::to_string(i * 5) + "%");
    }
    EXPECT_NE(topLayerAs<MainMenuScene>(), nullptr);
    // "Init:Core" ran: the daily cycle and the session; "LastAction" started the banner.
    EXPECT_EQ(RewardsManager::manager()->dailyReward_getGoalsCount(), 5);
    ASSERT_FALSE(host.views.empty());
    EXPECT_EQ(host.views.front(), "GameStarted");
    EXPECT_EQ(host.bannerActions, std::vector<std::string>{"start-requests-and-show"});
}

TEST_F(LoaderSceneTest, TakesNoStepBeforeTheSplashHasShown) {
    runFirstScene(LoaderScene::createScene());
    auto* loader = topLayerAs<LoaderScene>();
    ASSERT_NE(loader, nullptr);
    // Stops 0.05 s short of the delay; the 0.1 s run further down then ends 0.05 s past it, when
    // the node exists but has not yet taken a step.
    runFor(LoaderScene::kTasksStartDelay - 0.05f);
    EXPECT_EQ(loader->objLoaderNode(), nullptr);
    runFor(0.1f);
    ASSERT_NE(loader->objLoaderNode(), nullptr);
    EXPECT_EQ(loader->objLoaderNode()->getIterationCount(), 20);
    EXPECT_EQ(loader->objLoaderNode()->getIterationIndex(), 0);
}

TEST_F(LoaderSceneTest, AnUnknownTaskIsReportedOnceAndTheProgressMovesOn) {
    std::vector<std::string> lines;
    eng::setLogSink([&](std::string const& line) { lines.push_back(line); });
    // A loader without its splash, so only these tasks run.
    auto* loader = eng::make<LoaderScene>();
    // The qualified call runs the base class version, not one LoaderScene may override, so the
    // scene's own start-up does not add tasks to the ones given below.
    loader->DummyScene::onCreate();
    runFirstScene(DummyScene::wrapInScene(loader));
    // 24 empty steps and one unknown task make 25, already above the twenty that padding aims for.
    std::vector<std::string> tasks(24, "");
    tasks.push_back("Mystery:step");
    loader->Loader_initializeAndPresentNode(tasks, loader, eng::Vec2(100, 50), 5);
    // Waits for the fade and 26 step delays, one more than the 25 tasks need, plus a small margin.
    runFor(LoaderNode::kFadeSeconds + 26 * LoaderNode::kStepDelay + 0.05f);
    // The first sink holds a reference to the local vector, so it has to be replaced before the
    // test returns.
    eng::setLogSink([](std::string const&) {});
    long const reports = std::count_if(lines.begin(), lines.end(), [](std::string const& line) {
        return line.find("WARNING! LOADER: Require define LoaderScene::Loader_processManualLogicOnLoad() method for "
                         "taskId[Mystery:step]") != std::string::npos;
    });
    EXPECT_EQ(reports, 1);
    // An empty queue shows that the unknown task was consumed and did not hold up the loader.
    EXPECT_TRUE(loader->pendingTasks().empty());
}

} // namespace
