// The native alert: shown through the host, answered once through the exported function.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "app/bridges/NativeAlert.h"
#include "tests/app/bridges/FakeHost.h"

namespace {

// Five Strings go in, and the String that comes back is the id under which the host later reports
// the answer.
const char* const kSignature =
    "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)Ljava/lang/String;";

// The fake host hands out the ids "alert-1", "alert-2" and so on, counted by shown_, so a test can
// work out the id of the alert it has just opened.
class NativeAlertTest : public ::testing::Test {
protected:
    void SetUp() override {
        host_.answerWith(trevok::NativeAlert::kJavaClass, "showNativeAlert", kSignature,
                         [this](eng::JavaBridge::Args const&) { return "alert-" + std::to_string(++shown_); });
    }
    // The callback writes to this fixture, so it must not be called after the test has ended.
    trevok::NativeAlert::Callback recorder() {
        return [this](int tag, int button) { answers_.emplace_back(tag, button); };
    }
    FakeHost host_;
    int shown_ = 0;
    std::vector<std::pair<int, int>> answers_;
};

// The tag 1001 is not among the arguments: it stays on the native side and comes back only through
// the callback.
TEST_F(NativeAlertTest, SendsTheFiveTextsInOrder) {
    trevok::NativeAlert::showWithCallback("Zizoz Avid!", "Try the Wheel of Fortune!", "No", "YES", "", 1001, recorder());
    ASSERT_EQ(host_.calls.size(), 1u);
    EXPECT_EQ(host_.calls[0].args,
              (std::vector<std::string>{"Zizoz Avid!", "Try the Wheel of Fortune!", "No", "YES", ""}));
}

// Code -1 becomes button 1, -2 becomes -1, and -3 becomes 0, as do the codes 0 and 1.
TEST_F(NativeAlertTest, CodesMapToButtonTypes) {
    const std::pair<int, int> cases[] = {{-1, 1}, {-2, -1}, {-3, 0}, {0, 0}, {1, 0}};
    for (auto const& [code, button] : cases) {
        SCOPED_TRACE(code);
        answers_.clear();
        trevok::NativeAlert::showWithCallback("t", "m", "No", "YES", "", 1001, recorder());
        // Every round opens a new alert, so the third case answers "alert-3".
        Java_com_trevok_TrevokLibrary_NativeAlert_alertDidDismiss(("alert-" + std::to_string(shown_)).c_str(), code);
        EXPECT_EQ(answers_, (std::vector<std::pair<int, int>>{{1001, button}}));
    }
}

// The first answer removes the alert, so the second finds nothing under that id.
TEST_F(NativeAlertTest, EachAlertIsAnsweredOnce) {
    trevok::NativeAlert::showWithCallback("t", "m", "No", "YES", "", 7, recorder());
    trevok::NativeAlert::alertDidDismiss("alert-1", -1);
    trevok::NativeAlert::alertDidDismiss("alert-1", -2);
    EXPECT_EQ(answers_, (std::vector<std::pair<int, int>>{{7, 1}}));
}

// An alert without a callback is still shown, hence shown_ is 1, but answering it calls nothing. A
// null id from the host is accepted as well.
TEST_F(NativeAlertTest, UnknownIdsAndAlertsWithoutCallbackAreIgnored) {
    trevok::NativeAlert::show("t", "m", "OK");
    trevok::NativeAlert::alertDidDismiss("alert-1", -1);
    trevok::NativeAlert::alertDidDismiss("never-shown", -1);
    Java_com_trevok_TrevokLibrary_NativeAlert_alertDidDismiss(nullptr, -1);
    EXPECT_EQ(shown_, 1);
    EXPECT_TRUE(answers_.empty());
}

// The first alert has to be removed before its callback runs. Removing it afterwards would take
// away the second alert, just stored under the same id, and the answer -2 would be lost.
TEST_F(NativeAlertTest, CallbackMayShowTheNextAlertUnderTheSameId) {
    // A host that reuses ids: the answer of the first alert opens a second one.
    FakeHost host;
    // Building the local host unregistered the fixture's method, so this fixed id replaces the
    // counted ones.
    host.answer(trevok::NativeAlert::kJavaClass, "showNativeAlert", kSignature, "same");
    trevok::NativeAlert::showWithCallback("t", "m", "No", "YES", "", 1, [this](int tag, int button) {
        answers_.emplace_back(tag, button);
        trevok::NativeAlert::showWithCallback("t", "m", "No", "YES", "", 2, recorder());
    });
    trevok::NativeAlert::alertDidDismiss("same", -1);
    trevok::NativeAlert::alertDidDismiss("same", -2);
    EXPECT_EQ(answers_, (std::vector<std::pair<int, int>>{{1, 1}, {2, -1}}));
}

// With no host method the alert is never shown, so its callback must not be kept for a later
// answer.
TEST(NativeAlertWithoutHost, NothingIsStored) {
    FakeHost host;
    std::vector<int> answers;
    trevok::NativeAlert::showWithCallback("t", "m", "No", "YES", "", 3, [&](int, int b) { answers.push_back(b); });
    trevok::NativeAlert::alertDidDismiss("", -1);
    EXPECT_TRUE(answers.empty());
}

} // namespace
