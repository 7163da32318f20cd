#pragma once
#include <cstddef>
#include <memory>
#include <vector>

namespace vex {

// Stable addresses, no heap traffic in steady state: records are carved from chunks and returned
// to a free list. A match launches and lands thousands of one-ship fleets a minute.
template <class T, size_t ChunkSize = 1024>
class ObjectPool {
public:
    T* Create() {
        if (free_.empty()) Grow();
        T* t = free_.back();
        free_.pop_back();
        *t = T{};
        ++live_;
        return t;
    }
    void Destroy(T* t) {
        if (!t) return;
        free_.push_back(t);
        --live_;
    }
    size_t Live() const { return live_; }

private:
    void Grow() {
        chunks_.push_back(std::make_unique<T[]>(ChunkSize));
        T* base = chunks_.back().get();
        free_.reserve(chunks_.size() * ChunkSize);
        for (size_t i = ChunkSize; i-- > 0;) free_.push_back(base + i);
    }

    std::vector<std::unique_ptr<T[]>> chunks_;
    std::vector<T*> free_;
    size_t live_ = 0;
};

}  // namespace vex
