#pragma once

#include <map>
#include <set>
#include <string>

#include "engine/app/Application.h"

namespace glimmora::test {

// A host that counts every request by method, so a run of any length holds no more than its first
// requests did; methods can be taken away to act like a bare host.
class RecordingHost : public engine::Host {
  public:
    bool invokeStaticMethod(const std::string& methodName) override {
        if (missing.count(methodName)) return false;
        ++counts_[methodName];
        ++total_;
        return true;
    }
    size_t count(const std::string& methodName) const {
        const auto it = counts_.find(methodName);
        return it == counts_.end() ? 0 : it->second;
    }
    size_t total() const { return total_; }

    std::set<std::string> missing;

  private:
    std::map<std::string, size_t> counts_;
    size_t total_ = 0;
};

}  // namespace glimmora::test
