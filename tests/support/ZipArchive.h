#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace enginetest {

struct ZipEntry {
    std::string name;
    std::string bytes;
    bool stored = false;  // kept as it is rather than deflated, as an APK keeps pictures and sounds
};

// Every file under `dir`, named `folder` + its path inside `dir`.
std::vector<ZipEntry> entriesOfDirectory(const std::filesystem::path& dir, const std::string& folder);

// Writes the entries as a zip archive; false, with the reason in `error`, when it cannot.
bool writeZip(const std::filesystem::path& file, const std::vector<ZipEntry>& entries, std::string& error);

}  // namespace enginetest
