#pragma once

#include <memory>
#include <string>

namespace engine {

// Key-value settings kept between runs in "settings.sqlite" in the writable directory.
// Writes stay pending until flush() commits them.
class SettingsStore {
  public:
    static SettingsStore* getInstance();
    // Closes the database without committing pending writes (a crash, as far as the file is concerned).
    static void destroyInstance();
    static bool hasInstance();

    bool getBoolForKey(const std::string& key, bool defaultValue = false);
    void setBoolForKey(const std::string& key, bool value);
    float getFloatForKey(const std::string& key, float defaultValue = 0.0f);
    void setFloatForKey(const std::string& key, float value);
    std::string getStringForKey(const std::string& key, const std::string& defaultValue = "");
    void setStringForKey(const std::string& key, const std::string& value);
    void flush();

    ~SettingsStore();

  private:
    SettingsStore();
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
