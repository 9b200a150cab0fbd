// The data check over a copy of the game's assets with one file broken at a
// time: each problem is reported with its file and entry, and nothing stops
// the check from reporting the rest.
#include "EngineTestSupport.h"

#include "engine/DataCheck.h"

#include <fstream>

namespace turfswap::test {
namespace {

class DataCheckTest : public ::testing::Test {
protected:
    std::vector<std::string> Run() {
        DataCheck check(dir);
        check.Add("extra", [] {});
        return check.Run();
    }
    TempAssets assets{"datacheck"};
    const std::filesystem::path& dir = assets.dir;
};

TEST_F(DataCheckTest, GameAssetsPass) {
    EXPECT_EQ(Run(), std::vector<std::string>{});
}

TEST_F(DataCheckTest, ReportsEveryBrokenFileWithItsEntry) {
    std::ofstream(dir / "texts" / "broken.json") << R"({"gallery.title": "again"})";
    std::ofstream(dir / "screens" / "other.json")
        << R"({"name": "other", "objects": [{"name": "A", "sprite": {"image": "gone.svg"}}]})";
    std::ofstream(dir / "art" / "bad.svg") << "not svg at all";
    std::ofstream(dir / "engine.json") << R"({"frameRate": 0})";
    auto problems = Run();
    auto has = [&](const std::string& a, const std::string& b) {
        for (auto& p : problems)
            if (p.find(a) != std::string::npos && p.find(b) != std::string::npos) return true;
        return false;
    };
    EXPECT_TRUE(has("broken.json", "texts.gallery.title: is already defined"))
        << ::testing::PrintToString(problems);
    EXPECT_TRUE(has("other.json", "object \"A\".sprite.image")) << ::testing::PrintToString(problems);
    EXPECT_TRUE(has("bad.svg", "does not rasterise")) << ::testing::PrintToString(problems);
    EXPECT_TRUE(has("engine.json", "frameRate")) << ::testing::PrintToString(problems);
}

TEST_F(DataCheckTest, ScreensMatchTheirFileNamesAndTheSceneList) {
    std::filesystem::rename(dir / "screens" / "gallery.json", dir / "screens" / "showcase.json");
    auto problems = Run();
    ASSERT_EQ(problems.size(), 2u) << ::testing::PrintToString(problems);
    EXPECT_NE(problems[0].find("settings.scenes[0]: no screen file \"gallery.json\""), std::string::npos);
    EXPECT_NE(problems[1].find("differs from the file name"), std::string::npos);
}

}  // namespace
}  // namespace turfswap::test
