// Resizes a vector of result records so the records keep their strings' and
// vectors' storage from step to step.
//
// A result usually holds none or a few records. Vectors of those sizes are
// kept whole: changing the size swaps the result's vector for the kept one of
// the new size, which moves no record. Other sizes move records to and from a
// spare vector.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

template <class Record>
class RecordVectors {
public:
    // Gives records `size` records; records kept from an earlier size hold old values.
    void resize(std::vector<Record>& records, size_t size) {
        if (records.size() != size) {
            change(records, size);
        }
    }

private:
    static constexpr size_t kKeptSizes = 4;

    __attribute__((noinline)) void change(std::vector<Record>& records, size_t size) {
        size_t current = records.size();
        // bySize_[0] is always empty; bySize_[n] holds n records or none.
        if (size < kKeptSizes && bySize_[size].size() == size && current < kKeptSizes && bySize_[current].empty()) {
            records.swap(bySize_[size]);
            bySize_[size].swap(bySize_[current]);
            return;
        }
        while (records.size() > size) {
            spare_.push_back(std::move(records.back()));
            records.pop_back();
        }
        records.reserve(size);
        while (records.size() < size) {
            if (spare_.empty()) {
                records.emplace_back();
            } else {
                records.push_back(std::move(spare_.back()));
                spare_.pop_back();
            }
        }
    }

    std::vector<Record> bySize_[kKeptSizes];
    std::vector<Record> spare_;
};
