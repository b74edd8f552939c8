// Runs a list of independent tasks on a few worker threads.
#pragma once

#include <algorithm>
#include <atomic>
#include <functional>
#include <thread>
#include <vector>

namespace assetgen {

inline void runParallel(std::vector<std::function<void()>> const& tasks) {
    unsigned const workers = std::max(2u, std::min(16u, std::thread::hardware_concurrency()));
    std::atomic<size_t> next{0};
    std::vector<std::thread> threads;
    for (unsigned i = 0; i < workers; ++i)
        threads.emplace_back([&] {
            for (size_t t; (t = next.fetch_add(1)) < tasks.size();) tasks[t]();
        });
    for (std::thread& t : threads) t.join();
}

} // namespace assetgen
