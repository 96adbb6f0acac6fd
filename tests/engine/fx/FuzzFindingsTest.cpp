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

}  // namespace
}  // namespace fxtest
