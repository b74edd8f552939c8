// A long slotgame-sim run stopped by Ctrl-C or SIGTERM: it reports the spins
// played so far, says so, and ends with 128 + the signal, leaving no worker.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace {

std::string slurp(std::filesystem::path const& p) {
    std::ifstream in(p);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

struct StoppedRun {
    int status = -1; // the exit status, -1 when a signal ended the program
    std::string out;
    std::string err;
    bool workersLeft = false;
};

// Starts the program in a process group of its own, waits until its progress
// bar shows (the workers are playing), sends `signal` to the whole group
// (as a terminal's Ctrl-C does) or to the program alone, and waits for the end.
StoppedRun stopRun(std::vector<std::string> args, int signal, bool wholeGroup, std::filesystem::path const& dir) {
    std::filesystem::path out = dir / "out.txt";
    std::filesystem::path err = dir / "err.txt";
    args.insert(args.begin(), SLOTGAME_SIM_PROGRAM);
    args.push_back("--progress");
    int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = ::fork();
    if (pid == 0) {
        ::setpgid(0, 0);
        ::signal(SIGINT, SIG_DFL); // whatever the test runner left ignored
        ::signal(SIGTERM, SIG_DFL);
        ::dup2(o, 1);
        ::dup2(e, 2);
        std::vector<char*> argv;
        for (std::string& a : args) {
            argv.push_back(a.data());
        }
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::setpgid(pid, pid);
    ::close(o);
    ::close(e);
    StoppedRun run;
    int status = 0;
    auto barShown = [&err] {
        std::error_code error;
        return std::filesystem::file_size(err, error) > 0 && !error;
    };
    // The bar comes half a second into the run; a program that ended before is a failure below.
    for (int i = 0; i < 600 && !barShown(); ++i) {
        if (::waitpid(pid, &status, WNOHANG) == pid) {
            run.out = slurp(out);
            run.err = slurp(err);
            ADD_FAILURE() << "the run ended before it was stopped: " << run.err;
            return run;
        }
        ::usleep(50 * 1000);
    }
    ::usleep(300 * 1000);
    wholeGroup ? ::kill(-pid, signal) : ::kill(pid, signal);
    // Never hang: a run that does not stop within a minute is killed and fails.
    bool ended = false;
    for (int i = 0; i < 600 && !ended; ++i) {
        ended = ::waitpid(pid, &status, WNOHANG) == pid;
        if (!ended) {
            ::usleep(100 * 1000);
        }
    }
    if (!ended) {
        ::kill(-pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        ADD_FAILURE() << "the run did not stop";
    }
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    ::usleep(200 * 1000); // a worker left behind would still be in the group
    run.workersLeft = ::kill(-pid, 0) == 0;
    if (run.workersLeft) {
        ::kill(-pid, SIGKILL);
    }
    run.out = slurp(out);
    run.err = slurp(err);
    return run;
}

unsigned long long firstNumber(std::string const& text, std::string const& pattern) {
    std::smatch m;
    if (!std::regex_search(text, m, std::regex(pattern))) {
        return 0;
    }
    std::string digits;
    for (char c : m[1].str()) {
        if (c >= '0' && c <= '9') {
            digits += c;
        }
    }
    return digits.empty() ? 0 : std::stoull(digits);
}

class SimStopTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              ("slotgame-sim-stop-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    std::filesystem::path dir;
};

// Far more than the test waits for: every case is stopped early.
constexpr char kSpins[] = "5000000000";

struct StopCase {
    char const* name;
    std::vector<std::string> args;
    int signal;
    bool wholeGroup;
    char const* by;        // how the report names the signal
    char const* playedRe;  // the count played, in the report
    char const* askedRe;   // the count asked for, in the report
};

TEST_F(SimStopTest, AStoppedRunReportsWhatItPlayedAndEndsWithTheSignalsStatus) {
    std::vector<StopCase> const cases = {
        {"ctrl-c, table", {"--spins", kSpins, "--jobs", "2"}, SIGINT, true, "Ctrl-C",
         "stopped early by Ctrl-C: ([0-9,]+) of", "of ([0-9,]+) paid spins played"},
        {"sigterm to the program alone, json", {"--spins", kSpins, "--jobs", "2", "--json"}, SIGTERM, false, "SIGTERM",
         "\"paidSpins\":([0-9]+)", "\"asked\":([0-9]+)"},
        {"ctrl-c, player mode", {"--players", "100000000", "--jobs", "2"}, SIGINT, true, "Ctrl-C",
         "stopped early by Ctrl-C: ([0-9,]+) of", "of ([0-9,]+) players played"},
        {"ctrl-c, levels", {"--levels", "1-3", "--spins", kSpins, "--jobs", "2", "--plot", ""}, SIGINT, true, "Ctrl-C",
         "at level 1: ([0-9,]+) of", "of ([0-9,]+) paid spins played there"},
    };
    for (StopCase c : cases) {
        SCOPED_TRACE(c.name);
        for (std::string& a : c.args) {
            if (a.empty()) {
                a = dir.string(); // the levels' chart goes to the test's folder
            }
        }
        StoppedRun run = stopRun(c.args, c.signal, c.wholeGroup, dir);
        EXPECT_EQ(run.status, 128 + c.signal) << run.err;
        EXPECT_FALSE(run.workersLeft);
        EXPECT_NE(run.out.find(c.by), std::string::npos) << run.out;
        unsigned long long played = firstNumber(run.out, c.playedRe);
        unsigned long long asked = firstNumber(run.out, c.askedRe);
        EXPECT_GT(played, 0u) << run.out;
        EXPECT_LT(played, asked) << run.out;
        EXPECT_EQ(run.out.find("level    2"), std::string::npos) << "no level after the stop";
    }
}

} // namespace
