/*
 * Runs resource lookups against real files in a temporary directory built anew for each fixture
 * test. The tree is laid out for conflicts: two files share a stem, one file has no extension
 * beside one that does, and hidden, nested and unknown files sit in the folder being listed. File
 * contents differ where a choice is made, so comparing the text shows which file was picked. The
 * last test leaves the tree alone and checks how the default root is chosen.
 */
#include "engine/resources/Resources.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "engine/files/Files.h"
#include "engine/files/tests/TempDir.h"

namespace vex {
namespace {
namespace fs = std::filesystem;

// A small assets tree in a temporary directory, plus a secret file just outside it.
class ResourcesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(tmp.Ok()) << tmp.Error();
        Put("Collection/catalog.json", R"({"items":[]})");
        Put("Audio/Sfx/Battle-2.wav", "wav2");
        Put("Audio/Sfx/Battle-1.ogg", "ogg1");
        Put("Audio/Sfx/Battle-1.wav", "wav1");
        Put("Audio/Sfx/EMP-1.ogg", "emp");
        Put("Audio/Sfx/readme.md", "notes");
        Put("Audio/Sfx/.hidden.ogg", "x");
        Put("Audio/Sfx/Nested/Deep.ogg", "deep");
        Put("Audio/Training/catalog.json", "{}");
        Put("Audio/Training/catalog", "exact wins");
        Put("Fonts/VexSans.ttf", "font");
        Put("Shaders/DefenseLink.glsl", "void main(){}");
        Put("Art/Żółw.png", "png");
        // Exists for real, so "../secret" would be found by its .txt extension if the name check
        // let it through.
        ASSERT_TRUE(WriteFileAtomic(base / "secret.txt", std::string_view("outside")).Ok());
    }
    // Creates parent folders on demand. A failed ASSERT returns from Put alone, so SetUp goes on
    // with the next file, but the failure is recorded and gtest skips the test body.
    void Put(const std::string& name, std::string_view content) {
        fs::path file = root / name;
        ASSERT_TRUE(CreateDirectories(file.parent_path()).Ok());
        ASSERT_TRUE(WriteFileAtomic(file, content).Ok());
    }

    // The order of these three matters: base refers to the path held by tmp, and root is built
    // from base.
    test::TempDir tmp{"vex-res"};
    const fs::path& base = tmp.Path();
    const fs::path root = base / "assets";
};

TEST_F(ResourcesTest, LooksUpWithAndWithoutExtension) {
    Resources res(root);
    struct Case {
        const char* name;
        ResourceKind kind;
        const char* content;
    };
    // Covers exact names, added extensions and priority. "Audio/Training/catalog" exists both bare
    // and as .json, and the bare file wins because the exact name is tried first.
    const Case cases[] = {
        {"Collection/catalog", ResourceKind::Text, R"({"items":[]})"},
        {"Collection/catalog.json", ResourceKind::Text, R"({"items":[]})"},
        {"Audio/Training/catalog", ResourceKind::Text, "exact wins"},
        {"Audio/Sfx/Battle-1", ResourceKind::Audio, "ogg1"},  // .ogg before .wav
        {"Audio/Sfx/Battle-1.wav", ResourceKind::Audio, "wav1"},
        {"Audio/Sfx/Battle-2", ResourceKind::Any, "wav2"},
        {"Fonts/VexSans", ResourceKind::Font, "font"},
        {"Fonts/VexSans", ResourceKind::Any, "font"},
        {"Shaders/DefenseLink", ResourceKind::Shader, "void main(){}"},
        {"Art/Żółw", ResourceKind::Image, "png"},
    };
    for (const Case& c : cases) {
        auto text = res.LoadText(c.name, c.kind);
        EXPECT_TRUE(text.Ok()) << c.name << ": " << text.error;
        EXPECT_EQ(text.value, c.content) << c.name;
        // Both loaders resolve names in the same way, so the bytes must equal the text.
        auto bytes = res.LoadBytes(c.name, c.kind);
        ASSERT_TRUE(bytes.Ok()) << c.name;
        EXPECT_EQ(std::string(bytes.value.begin(), bytes.value.end()), c.content) << c.name;
    }
}

TEST_F(ResourcesTest, MissingResourcesAndWrongKindsAreErrors) {
    Resources res(root);
    auto missing = res.LoadText("Audio/Sfx/Nothing", ResourceKind::Audio);
    EXPECT_FALSE(missing.Ok());
    // The message has to carry the requested name, so that a failed load can be traced to its
    // asset.
    EXPECT_NE(missing.error.find("Audio/Sfx/Nothing"), std::string::npos) << missing.error;
    EXPECT_FALSE(res.Exists("Fonts/VexSans", ResourceKind::Audio)) << ".ttf is not an audio extension";
    // The path exists, but a directory is not a regular file, and no file is called "Audio/Sfx"
    // plus an extension.
    EXPECT_FALSE(res.Exists("Audio/Sfx")) << "a folder is not a resource";
    EXPECT_TRUE(res.Exists("Audio/Sfx/readme.md")) << "any file is found by its exact name";
}

TEST_F(ResourcesTest, ListsAFolderSortedWithoutExtensions) {
    Resources res(root);
    auto all = res.List("Audio/Sfx");
    ASSERT_TRUE(all.Ok()) << all.error;
    // Battle-1 appears once despite its two files. The .md file keeps its full name because its
    // extension is unknown, while the hidden file and the one in Nested are left out. Upper case
    // sorts before lower case bytewise.
    EXPECT_EQ(all.value, (std::vector<std::string>{"Battle-1", "Battle-2", "EMP-1", "readme.md"}));

    // The trailing slash is accepted for folders, and asking for audio drops the .md file.
    auto audio = res.List("Audio/Sfx/", ResourceKind::Audio);
    ASSERT_TRUE(audio.Ok()) << audio.error;
    EXPECT_EQ(audio.value, (std::vector<std::string>{"Battle-1", "Battle-2", "EMP-1"}));

    // An empty result is still a success, unlike the missing folder and the plain file below.
    auto top = res.List("");
    ASSERT_TRUE(top.Ok());
    EXPECT_TRUE(top.value.empty()) << "only folders at the top";

    EXPECT_FALSE(res.List("Audio/Nowhere").Ok());
    EXPECT_FALSE(res.List("Collection/catalog.json").Ok());
}

TEST_F(ResourcesTest, NamesThatEscapeTheAssetsAreRefused) {
    Resources res(root);
    // Some entries, such as "../secret.txt", "/etc/passwd" and "Audio//Sfx/EMP-1", would reach a
    // real file if passed straight to the system. "Audio/Sfx/" is refused for loading although
    // List() takes it.
    const char* bad[] = {
        "../secret",      "../secret.txt", "Audio/../../secret", "/etc/passwd", "Audio//Sfx/EMP-1",
        "./Fonts/VexSans", "Audio\\Sfx\\EMP-1", "Audio/Sfx/", "", "..",
    };
    for (const char* name : bad) {
        auto r = res.LoadBytes(name);
        EXPECT_FALSE(r.Ok()) << name;
        EXPECT_FALSE(r.error.empty()) << name;
    }
    // The explicit length of 18 keeps the NUL and the four characters after it; a plain C string
    // would end at 13 and name a valid font.
    EXPECT_FALSE(res.LoadText(std::string_view("Fonts/VexSans\0.ttf", 18)).Ok());
    // Listing applies the same name rules, so existing directories outside the root are refused
    // too.
    EXPECT_FALSE(res.List("..").Ok());
    EXPECT_FALSE(res.List("/tmp").Ok());
    EXPECT_FALSE(res.List("Audio/../..").Ok());
}

TEST(ResourcesRootTest, EnvironmentOverridesTheProgramDirectory) {
    ::setenv("VEX_ASSET_DIR", "/opt/vex/assets", 1);
    // The value is used as given, without checking that the directory exists.
    EXPECT_EQ(Resources::DefaultRoot(), fs::path("/opt/vex/assets"));
    ::unsetenv("VEX_ASSET_DIR");
    // The variable is removed by now, so the root must come from the test program's own location.
    fs::path exe = fs::read_symlink("/proc/self/exe");
    EXPECT_EQ(Resources::DefaultRoot(), exe.parent_path() / "assets");
}

}  // namespace
}  // namespace vex
