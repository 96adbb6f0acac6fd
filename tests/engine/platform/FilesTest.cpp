/*
 * Tests how asset names turn into file contents and where the asset and writable directories lie
 * by default. The first group works in a scratch directory whose assets folder has files planted
 * beside it, so an escape would find something to read. The second group changes environment
 * variables of the whole process, so its tests save them first and put them back at the end.
 */
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "EngineTest.h"
#include "engine/platform/Files.h"

namespace {

namespace fs = std::filesystem;

class FilesTest : public enginetest::ScratchDirTest {
  protected:
    void SetUp() override {
        ScratchDirTest::SetUp();
        assets_ = root_ / "assets";
        writeFile(assets_ / "a.png", "A");
        writeFile(assets_ / "sub" / "b.png", "B");
        writeFile(assets_ / "..a.png", "dots");
        // Targets that a ".." escape would reach, so a refusal is not just a missing file.
        writeFile(root_ / "x.png", "outside");
        // From the assets folder "a/../../b.png" leads here, one level above it.
        writeFile(root_ / "b.png", "outside");
        engine::Files::getInstance()->setAssetDirectory(assets_.string());
    }

    fs::path assets_;
};

TEST_F(FilesTest, ResolvesInsideAssetDirectoryOnly) {
    struct Case {
        const char* name;
        const char* expectedContent;  // nullptr: not found
        bool refused;
    };
    // The rule looks at the path parts, not at where the path ends up: "sub/../a.png" would stay
    // inside and is refused all the same. "..a.png" is an ordinary name that begins with two dots,
    // so searching for ".." in the text would be too strict.
    const Case cases[] = {
        {"a.png", "A", false},
        {"sub/b.png", "B", false},
        {"..a.png", "dots", false},
        {"missing.png", nullptr, false},
        {"/etc/passwd", nullptr, true},
        {"../x.png", nullptr, true},
        {"a/../../b.png", nullptr, true},
        {"sub/../a.png", nullptr, true},
    };
    auto* files = engine::Files::getInstance();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        const auto text = files->readText(c.name);
        if (c.expectedContent) {
            ASSERT_TRUE(text.has_value());
            EXPECT_EQ(*text, c.expectedContent);
            EXPECT_TRUE(files->exists(c.name));
        } else {
            EXPECT_FALSE(files->exists(c.name));
            // Both ways of reading and exists() must agree, or a caller could check one and be
            // surprised by another.
            EXPECT_FALSE(text.has_value());
            EXPECT_FALSE(files->readBytes(c.name).has_value());
        }
        // A refusal is logged naming the file; a plain missing file is left to the caller to report.
        EXPECT_EQ(log.errorsMentioning(c.name) > 0, c.refused);
        if (!c.refused) {
            EXPECT_TRUE(log.errors().empty());
        }
    }
}

TEST_F(FilesTest, ReadsBinaryDataWhole) {
    // The explicit length of 11 keeps the two zero bytes, where a plain C string would end. The
    // line ends inside would show a reader that translates them.
    const std::string bytes("\x89PNG\r\n\x1a\n\0\0\xff", 11);
    writeFile(assets_ / "raw.bin", bytes);
    const auto data = engine::Files::getInstance()->readBytes("raw.bin");
    ASSERT_TRUE(data.has_value());
    EXPECT_EQ(std::string(data->begin(), data->end()), bytes);
}

TEST_F(FilesTest, WritableDirectoryIsCreatedWithParents) {
    const fs::path dir = root_ / "one" / "two" / "three";
    auto* files = engine::Files::getInstance();
    files->setWritableDirectory(dir.string());
    const std::string path = files->getWritableDirectory();
    // The path comes back with a slash at its end, ready for a file name to be appended.
    EXPECT_EQ(path, dir.string() + "/");
    EXPECT_TRUE(fs::is_directory(dir));
    EXPECT_TRUE(log.errors().empty());
}

// The value is copied because a later setenv or unsetenv may invalidate the pointer from getenv.
// An unset variable gives nullopt, which stays distinct from one set to an empty text.
std::optional<std::string> savedEnv(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
}

// Null removes the variable, so a saved unset state can be restored as well.
void putEnv(const char* name, const char* value) {
    if (value)
        setenv(name, value, 1);
    else
        unsetenv(name);
}

// The one rule for where settings go when nobody says: the XDG base directory rule, then a local folder.
TEST(FilesDefault, WritableDirectoryFollowsTheUsersDataDirectory) {
    struct Case {
        const char* xdg;  // nullptr: unset
        const char* home;
        const char* expected;
    };
    // An empty variable counts as unset, and a slash already at the end is not doubled. With
    // neither variable usable the result is a relative folder.
    const Case cases[] = {
        {"/x/data", "/h", "/x/data/glimmora/"},
        {"/x/data/", "/h", "/x/data/glimmora/"},
        {"", "/h", "/h/.local/share/glimmora/"},
        {nullptr, "/h/", "/h/.local/share/glimmora/"},
        {"relative/data", "/h", "/h/.local/share/glimmora/"},  // the rule ignores a relative one
        {nullptr, nullptr, "glimmora-data/"},
    };
    const std::optional<std::string> xdg = savedEnv("XDG_DATA_HOME");
    const std::optional<std::string> home = savedEnv("HOME");
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << (c.xdg ? c.xdg : "(unset)") << " " << (c.home ? c.home : "(unset)"));
        putEnv("XDG_DATA_HOME", c.xdg);
        putEnv("HOME", c.home);
        // A failed EXPECT lets the loop go on, so the restoring lines after it are still reached.
        EXPECT_EQ(engine::Files::defaultWritableDirectory(), c.expected);
    }
    putEnv("XDG_DATA_HOME", xdg ? xdg->c_str() : nullptr);
    putEnv("HOME", home ? home->c_str() : nullptr);
}

// Asset names are appended to the asset directory, so it always ends in '/': GLIMMORA_ASSET_DIR,
// else "assets/", until the game sets its own.
TEST(FilesDefault, AssetDirectoryEndsInASlash) {
    struct Case {
        const char* env;  // nullptr: unset
        const char* set;  // nullptr: left as it starts
        const char* expected;
    };
    // An empty variable falls back to "assets/" just as an unset one does, and a directory set by
    // the game wins over the environment.
    const Case cases[] = {
        {"/g/assets", nullptr, "/g/assets/"},
        {"/g/assets/", nullptr, "/g/assets/"},
        {"", nullptr, "assets/"},
        {nullptr, nullptr, "assets/"},
        {"/g/assets", "/a", "/a/"},
        {nullptr, "/a/", "/a/"},
    };
    const std::optional<std::string> env = savedEnv("GLIMMORA_ASSET_DIR");
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.env ? c.env : "(unset)") << " " << (c.set ? c.set : "-"));
        putEnv("GLIMMORA_ASSET_DIR", c.env);
        // The variable has to be in place before the new instance is made, since an existing one
        // would keep the directory of the previous case.
        engine::Files::destroyInstance();
        engine::Files* files = engine::Files::getInstance();
        if (c.set) files->setAssetDirectory(c.set);
        EXPECT_EQ(files->getAssetDirectory(), c.expected);
    }
    putEnv("GLIMMORA_ASSET_DIR", env ? env->c_str() : nullptr);
    // Dropping the last instance keeps its directory from leaking into later tests, which then
    // start from the restored environment.
    engine::Files::destroyInstance();
}

}  // namespace
