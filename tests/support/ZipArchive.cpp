/*
 * Reads the files below a directory into memory as named entries, and writes such entries to disk
 * through libzip. The two halves meet in the entry list, which a caller can extend or build by
 * hand. Once the archive is open, every failure path puts the reason in the caller's string and
 * then discards the archive.
 */
#include "ZipArchive.h"

#include <zip.h>

#include <fstream>
#include <iterator>

namespace enginetest {

std::vector<ZipEntry> entriesOfDirectory(const std::filesystem::path& dir, const std::string& folder) {
    std::vector<ZipEntry> entries;
    for (const auto& item : std::filesystem::recursive_directory_iterator(dir)) {
        if (!item.is_regular_file()) continue;
        std::ifstream in(item.path(), std::ios::binary);
        // The folder is joined on without a separator, so it must bring its own slash: "assets/"
        // and a/b.png give "assets/a/b.png".
        entries.push_back(
            {folder + std::filesystem::relative(item.path(), dir).generic_string(),
             std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>())});
    }
    return entries;
}

bool writeZip(const std::filesystem::path& file, const std::vector<ZipEntry>& entries, std::string& error) {
    int code = 0;
    zip_t* archive = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!archive) {
        error = "cannot create " + file.string() + " (libzip error " + std::to_string(code) + ")";
        return false;
    }
    for (const ZipEntry& entry : entries) {
        // libzip reads the bytes when the archive is closed, so they must live until then: they do.
        zip_source_t* source = zip_source_buffer(archive, entry.bytes.data(), entry.bytes.size(), 0);
        const zip_int64_t index =
            source ? zip_file_add(archive, entry.name.c_str(), source, ZIP_FL_ENC_UTF_8) : -1;
        if (index < 0) {
            error = "cannot add " + entry.name + ": " + zip_strerror(archive);
            // libzip takes over a source when the add succeeds; after a failed add it is still
            // ours to free.
            if (source) zip_source_free(source);
            zip_discard(archive);
            return false;
        }
        if (entry.stored)
            zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0);
    }
    if (zip_close(archive) != 0) {
        error = "cannot write " + file.string() + ": " + zip_strerror(archive);
        // A failed close leaves the archive open, so it still has to be discarded.
        zip_discard(archive);
        return false;
    }
    return true;
}

}  // namespace enginetest
