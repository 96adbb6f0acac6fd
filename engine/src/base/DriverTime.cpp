/*
 * Adds each DriverTime object's lifetime, measured on the steady clock, to one process-wide atomic
 * total, which totalMs reads in milliseconds. Objects whose lifetimes overlap each add their full
 * time.
 */
#include "engine/base/DriverTime.h"

#include <atomic>
#include <cstdint>

namespace engine {
namespace {
std::atomic<int64_t> gDriverNanoseconds{0};
}  // namespace

DriverTime::DriverTime() : start_(std::chrono::steady_clock::now()) {}

DriverTime::~DriverTime() {
    const auto spent = std::chrono::steady_clock::now() - start_;
    gDriverNanoseconds.fetch_add(std::chrono::duration_cast<std::chrono::nanoseconds>(spent).count(),
                                 std::memory_order_relaxed);
}

double DriverTime::totalMs() {
    return static_cast<double>(gDriverNanoseconds.load(std::memory_order_relaxed)) * 1e-6;
}

}  // namespace engine
