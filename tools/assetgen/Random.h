// A seeded generator of our own, so that every asset comes out the same on every run.
#pragma once

#include <cstdint>
#include <string_view>

namespace glimmora::assetgen {

class Random {
  public:
    explicit Random(std::uint64_t seed) : state_(seed) {}
    explicit Random(std::string_view key) : state_(hash(key)) {}

    std::uint64_t next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    // Uniform in [0, 1).
    double unit() { return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0); }
    double range(double lo, double hi) { return lo + (hi - lo) * unit(); }
    int below(int n) { return static_cast<int>(next() % static_cast<std::uint64_t>(n)); }

    static std::uint64_t hash(std::string_view key) {
        std::uint64_t h = 1469598103934665603ULL;
        for (char c : key) {
            h ^= static_cast<unsigned char>(c);
            h *= 1099511628211ULL;
        }
        return h;
    }

  private:
    std::uint64_t state_;
};

}  // namespace glimmora::assetgen
