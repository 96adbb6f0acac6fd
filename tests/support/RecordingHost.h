#pragma once

#include <set>
#include <string>
#include <vector>

#include "engine/app/Application.h"

namespace glimmora::test {

// A host that remembers every request; methods can be taken away to act like a bare host.
class RecordingHost : public engine::Host {
  public:
    bool invokeStaticMethod(const std::string& methodName) override {
        if (missing.count(methodName)) return false;
        requests.push_back(methodName);
        return true;
    }
    size_t count(const std::string& methodName) const {
        size_t n = 0;
        for (const auto& r : requests) n += r == methodName ? 1 : 0;
        return n;
    }

    std::vector<std::string> requests;
    std::set<std::string> missing;
};

}  // namespace glimmora::test
