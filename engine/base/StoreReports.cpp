/*
 * Keeps waiting reports in one function-local vector: posting appends until the cap is reached,
 * then drops the newcomer, and taking swaps in an empty vector.
 */
#include "engine/base/StoreReports.h"

#include <utility>

namespace eng {
namespace {

std::vector<StoreReport>& queue() {
    static std::vector<StoreReport> reports;
    return reports;
}

} // namespace

void postStoreReport(StoreReport report) {
    if (queue().size() < kMaxQueuedStoreReports) {
        queue().push_back(std::move(report));
    }
}

std::vector<StoreReport> takeStoreReports() { return std::exchange(queue(), {}); }

bool hasStoreReports() { return !queue().empty(); }

} // namespace eng
