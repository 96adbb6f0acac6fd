// assetgen: makes every asset the game loads, in a flat directory, the same bytes on every run.
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Art.h"
#include "AssetCatalog.h"
#include "Png.h"
#include "Preview.h"

namespace fs = std::filesystem;
using namespace glimmora;
using namespace glimmora::assetgen;

namespace {

constexpr const char* kUsage =
    "usage: assetgen --out DIR --font FILE.ttf [--game-font FILE.ttf] [--jobs N]\n"
    "                [--contact-sheet FILE.png] [--layout FILE.png]\n"
    "       assetgen --list\n";

struct Options {
    std::string out;
    std::string font;
    std::string gameFont;  // copied as the game's font; the lettering font when not given
    std::string contactSheet;
    std::string layout;
    // Zero means no count was given; main then takes the number from the hardware.
    unsigned jobs = 0;
    bool list = false;
};

// Walks the arguments once, left to right, so an option given twice keeps its last value. The
// result is read from *error at the end, so the caller must pass an empty string.
bool parse(int argc, char** argv, Options* o, std::string* error) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Takes the argument after the current one and moves i onto it, so the loop doesn't read
        // the value as an option. With "--out" as the last argument there is nothing to take, and
        // it fails with "--out needs a value".
        auto value = [&](std::string* into) {
            if (i + 1 >= argc) {
                *error = a + " needs a value";
                return false;
            }
            *into = argv[++i];
            return true;
        };
        std::string jobs;
        if (a == "--out") {
            if (!value(&o->out)) return false;
        } else if (a == "--font") {
            if (!value(&o->font)) return false;
        } else if (a == "--game-font") {
            if (!value(&o->gameFont)) return false;
        } else if (a == "--contact-sheet") {
            if (!value(&o->contactSheet)) return false;
        } else if (a == "--layout") {
            if (!value(&o->layout)) return false;
        } else if (a == "--jobs") {
            if (!value(&jobs)) return false;
            // stoul throws both for text that doesn't start with a number and for one too large
            // for unsigned long; both get the same message.
            try {
                o->jobs = static_cast<unsigned>(std::stoul(jobs));
            } catch (...) {
                *error = "--jobs needs a number";
                return false;
            }
        } else if (a == "--list") {
            o->list = true;
        } else {
            *error = "unknown argument " + a;
            return false;
        }
    }
    // Listing needs neither a directory nor a font, so it leaves before the required options are
    // checked.
    if (o->list) return true;
    if (o->out.empty()) {
        *error = "--out DIR is required";
    } else if (o->font.empty()) {
        *error = "--font FILE is required";
    }
    return error->empty();
}

// A failed open leaves the stream in a failed state and the write then does nothing, so the single
// test at the end covers both steps.
bool writeFile(const fs::path& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

bool prepareOutput(const fs::path& dir, std::string* error) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    // An existing directory is not an error for create_directories, so a second run into the same
    // place gets through here.
    if (ec || !fs::is_directory(dir)) {
        *error = "cannot create output directory " + dir.string() + (ec ? ": " + ec.message() : "");
        return false;
    }
    // Writes a one-byte file and removes it again, so that an unwritable directory is reported
    // before any drawing starts.
    const fs::path probe = dir / ".assetgen-write-test";
    if (!writeFile(probe, Bytes{0})) {
        *error = "output directory is not writable: " + dir.string();
        return false;
    }
    fs::remove(probe, ec);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    std::string error;
    // Exit code 2 marks a bad command line; later failures return 1.
    if (!parse(argc, argv, &options, &error)) {
        std::fprintf(stderr, "assetgen: %s\n%s", error.c_str(), kUsage);
        return 2;
    }
    const std::vector<assets::AssetName> catalog = assets::assetCatalog();
    if (options.list) {
        for (const auto& a : catalog) std::printf("%s\n", a.name.c_str());
        return 0;
    }
    // Must come before the probe below, which needs a real path in gameFont.
    if (options.gameFont.empty()) options.gameFont = options.font;
    if (!loadFont(options.font, &error) || !probeFont(options.gameFont, &error)) {
        std::fprintf(stderr, "assetgen: %s\n", error.c_str());
        return 1;
    }
    const fs::path outDir = options.out;
    if (!prepareOutput(outDir, &error)) {
        std::fprintf(stderr, "assetgen: %s\n", error.c_str());
        return 1;
    }

    const Registry registry = buildRegistry({options.gameFont});
    const auto families = assets::assetFamilies();
    for (const auto& f : families) {
        // The worker threads dereference the result of find without a test, so every family must
        // have its drawer checked here first.
        if (!registry.find(f.pattern)) {
            std::fprintf(stderr, "assetgen: no drawer for %.*s\n", static_cast<int>(f.pattern.size()),
                         f.pattern.data());
            return 1;
        }
    }

    // The catalog lists the large pictures early, so the threads tend to finish together.
    std::vector<std::size_t> order(catalog.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    // Files still to be written per family, indexed by AssetName::family, the same index used for
    // families.
    std::vector<int> remaining(families.size(), 0);
    for (const auto& a : catalog) ++remaining[a.family];

    // hardware_concurrency may return 0 when the count is unknown; max keeps at least one thread,
    // as with none no file would be made.
    const unsigned jobs = options.jobs ? options.jobs : std::max(1u, std::thread::hardware_concurrency());
    std::printf("assetgen: %zu files in %zu families into %s with %u threads\n", catalog.size(),
                families.size(), outDir.string().c_str(), jobs);
    std::fflush(stdout);

    std::atomic<std::size_t> next{0};
    std::atomic<bool> failed{false};
    std::mutex lock;
    std::size_t familiesDone = 0;
    auto work = [&] {
        for (;;) {
            // fetch_add hands each index to exactly one thread. With 3 files and 2 threads, the
            // indexes 0, 1 and 2 are each drawn once, and the calls that get 3 and 4 end the
            // threads.
            const std::size_t i = next.fetch_add(1);
            if (i >= order.size() || failed) return;
            const assets::AssetName& a = catalog[order[i]];
            // Drawing, encoding and writing run outside the lock, so drawers may run at the same
            // time in several threads.
            Artifact art = (*registry.find(families[a.family].pattern))(a.number);
            const Bytes bytes = art.image ? encodePng(*art.image) : art.bytes;
            // An artifact with no bytes counts as a failure, just like a failed write.
            const bool ok = !bytes.empty() && writeFile(outDir / a.name, bytes);
            // Guards remaining, familiesDone and the progress output until the end of this pass.
            std::lock_guard<std::mutex> guard(lock);
            if (!ok) {
                std::fprintf(stderr, "assetgen: cannot write %s\n", (outDir / a.name).string().c_str());
                // The other threads see this when they next take an index, so files already begun
                // are still finished.
                failed = true;
                return;
            }
            // Reaches zero in whichever thread finishes the family's last file, so each family is
            // reported once, in order of completion and not of the catalog.
            if (--remaining[a.family] == 0) {
                ++familiesDone;
                const auto& f = families[a.family];
                std::printf("assetgen: [%3zu/%zu] %.*s", familiesDone, families.size(),
                            static_cast<int>(f.pattern.size()), f.pattern.data());
                if (f.first != 0) std::printf(" (%d to %d)", f.first, f.last);
                std::printf("\n");
                std::fflush(stdout);
            }
        }
    };
    std::vector<std::thread> threads;
    for (unsigned t = 0; t < jobs; ++t) threads.emplace_back(work);
    // The threads use main's locals by reference, so all must be joined before any return. The
    // pictures below also rely on the files being finished.
    for (auto& t : threads) t.join();
    if (failed) return 1;

    if (!options.contactSheet.empty()) {
        if (!writeContactSheet(outDir.string(), options.contactSheet, &error)) {
            std::fprintf(stderr, "assetgen: %s\n", error.c_str());
            return 1;
        }
        std::printf("assetgen: contact sheet %s\n", options.contactSheet.c_str());
    }
    if (!options.layout.empty()) {
        if (!writeLayoutPicture(outDir.string(), options.layout, &error)) {
            std::fprintf(stderr, "assetgen: %s\n", error.c_str());
            return 1;
        }
        std::printf("assetgen: layout picture %s\n", options.layout.c_str());
    }
    std::printf("assetgen: done, %zu files\n", catalog.size());
    return 0;
}
