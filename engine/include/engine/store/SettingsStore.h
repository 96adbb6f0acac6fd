#pragma once

#include <memory>
#include <string>

namespace engine {

// Key-value settings kept between runs in "settings.sqlite" in the writable directory.
// Writes stay pending until flush() commits them; writing the value a key already holds changes nothing,
// so a flush after only such writes commits nothing. When a commit fails (the disk is full), the run still
// reads what it wrote, and each later flush writes those changes again until one gets them to the file.
class SettingsStore {
  public:
    static SettingsStore* getInstance();
    // Closes the database without committing pending writes (a crash, as far as the file is concerned);
    // changes a failed commit kept in memory are lost with an error line.
    static void destroyInstance();
    static bool hasInstance();

    bool getBool(const std::string& key, bool defaultValue = false);
    void setBool(const std::string& key, bool value);
    float getFloat(const std::string& key, float defaultValue = 0.0f);
    void setFloat(const std::string& key, float value);
    std::string getString(const std::string& key, const std::string& defaultValue = "");
    void setString(const std::string& key, const std::string& value);
    void flush();
    // Transactions committed to the file since the store opened: every flush that had something to
    // write (tests and benchmarks count them).
    unsigned long long getCommitCount() const;

    ~SettingsStore();

  private:
    SettingsStore();
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
