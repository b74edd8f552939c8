// A temporary folder of its own for each test process (tests run in parallel).
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

inline std::filesystem::path uniqueTempFolder(std::string const& purpose) {
    auto const* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = "slotgame-" + purpose + "-" + std::to_string(::getpid());
    if (test) name += std::string("-") + test->test_suite_name() + "-" + test->name();
    return std::filesystem::temp_directory_path() / name;
}
