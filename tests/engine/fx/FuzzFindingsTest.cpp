#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "FxTestSupport.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/fx/SkeletonNode.h"

namespace fxtest {
namespace {

// Inputs with which a fuzzer once broke a reader, one folder per reader under fixtures/fuzz/: each is
// refused with one error line naming it, and nothing is made. Some broke a reader only by undefined
// behaviour, which the sanitizer build turns into a failure.
class FuzzFindingsTest : public FxTest {};

TEST_F(FuzzFindingsTest, EveryInputThatOnceBrokeAReaderIsRefusedWithOneErrorLine) {
    struct Reader {
        const char* folder;
        bool (*load)(const std::string& name);
    };
    const Reader readers[] = {
        {"atlas",
         [](const std::string& name) { return bool(engine::SkeletonNode::create("tiny.json", name, 1)); }},
        {"skeleton",
         [](const std::string& name) { return bool(engine::SkeletonNode::create(name, "tiny.atlas", 1)); }},
        {"particles", [](const std::string& name) { return bool(engine::ParticleSystem::create(name)); }},
    };
    const std::filesystem::path root = std::filesystem::path(GLIMMORA_FIXTURE_DIR) / "fuzz";
    size_t inputs = 0;
    for (const Reader& reader : readers) {
        if (!std::filesystem::is_directory(root / reader.folder)) continue;
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(root / reader.folder))
            names.push_back(std::string("fuzz/") + reader.folder + "/" + entry.path().filename().string());
        std::sort(names.begin(), names.end());
        for (const std::string& name : names) {
            SCOPED_TRACE(name);
            log.clear();
            EXPECT_FALSE(reader.load(name));
            ASSERT_EQ(log.errors().size(), 1u);
            EXPECT_NE(log.errors()[0].find(name), std::string::npos) << log.errors()[0];
            ++inputs;
        }
    }
    EXPECT_GT(inputs, 0u) << "no fixtures under " << root;
}

// Whatever bytes a file holds, the line that refuses it holds them escaped: nothing from the file reaches
// a terminal raw.
TEST_F(FuzzFindingsTest, BytesFromTheFileReachTheErrorLineEscaped) {
    const std::string atlas = "page p.png 64 64\nregion r 0 0 8 8\n";
    struct Case {
        const char* what;
        std::string name;
        std::string bytes;
        const char* shown;  // how the file's bytes read in the line
    };
    const Case cases[] = {
        {"skeleton that is not JSON", "s.json", "[\"caf\xff\"]", "last read: '\"caf\\xff'"},
        {"skeleton naming a bone with control bytes", "s.json",
         R"({"bones": [{"name": "root"}, {"name": "b", "parent": "\u001b]0;x\u0007"}]})", "\\x1b]0;x\\x07"},
        {"particles with a key of raw bytes", "p.plist",
         "<plist><dict><key>\x1b[31m\xfe</key></dict></plist>", "\\x1b[31m\\xfe"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        useScratchAssets({{c.name, c.bytes}, {"s.atlas", atlas}});
        log.clear();
        if (c.name == "s.json")
            EXPECT_FALSE(engine::SkeletonNode::create("s.json", "s.atlas", 1));
        else
            EXPECT_FALSE(engine::ParticleSystem::create(c.name));
        ASSERT_EQ(log.errors().size(), 1u);
        const std::string line = log.errors()[0];
        EXPECT_NE(line.find(c.shown), std::string::npos) << line;
        for (const char ch : line) EXPECT_TRUE(ch >= 0x20 && ch < 0x7f) << engine::printable(line);
    }
}

}  // namespace
}  // namespace fxtest
