// Several screens loaded at once by build index: objects of every loaded
// scene are found, updated and drawn; unloading one leaves the others; each
// animator plays the clips of its own scene; a scene of many files and
// prefabs loads by build index like a single file.
#include "tests/platform/engine/EngineTestSupport.h"

#include "platform/engine/Animator.h"
#include "platform/engine/DataError.h"

#include <fstream>

namespace turfswap::test {
namespace {

class ScenesTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::ofstream(dir / "screens" / "loader.json") << Screen(
            R"([{"name": "Cover", "size": [2, 2], "sprite": {"color": "#FF0000"}, "animator": {"default": "Spin"}}])",
            R"("animations": {"Spin": {"length": 1, "loop": true, "tracks": [{"property": "rotation",
               "keys": [[0, 0], [1, 360]]}]}},)");
        std::ofstream(dir / "screens" / "main.json") << Screen(
            R"([{"name": "Ground", "size": [20, 20], "sprite": {"color": "#0000FF", "layer": "Background"}}])");
        EngineSettings settings;
        settings.scenes = {"loader", "main"};
        engine = std::make_unique<Engine>(settings, dir, EngineServices{});
        ASSERT_TRUE(engine->Start(DisplayMode::Headless, nullptr));
    }
    void TearDown() override { engine.reset(); }
    uint32_t Centre() {
        SDL_Rect r{270, 480, 1, 1};
        uint32_t px = 0;
        SDL_RenderReadPixels(engine->Render()->Sdl(), &r, SDL_PIXELFORMAT_ARGB8888, &px, 4);
        return px & 0xFFFFFF;
    }
    void Step(int frames) {
        for (int i = 0; i < frames; ++i) engine->Frame(0.25f / 4);
    }
    TempAssets assets{"scenes"};
    const std::filesystem::path& dir = assets.dir;
    std::unique_ptr<Engine> engine;
};

TEST_F(ScenesTest, AdditiveScenesLiveSideBySide) {
    engine->LoadScene(0);
    Scene& main = engine->LoadSceneAdditive(1);
    EXPECT_EQ(engine->CurrentScene().name, "test");
    EXPECT_EQ(engine->CurrentScene().buildIndex, 0);
    EXPECT_EQ(main.buildIndex, 1);
    ASSERT_NE(engine->Find("Cover"), nullptr);
    ASSERT_NE(engine->Find("Ground"), nullptr);
    EXPECT_EQ(engine->SceneOf(*engine->Find("Ground")), &main);
    // A screen shared by several controllers is loaded once.
    EXPECT_EQ(&engine->LoadSceneShared("test"), &engine->CurrentScene());
    EXPECT_EQ(engine->Scenes().size(), 2u);
    Step(5);
    EXPECT_EQ(Centre(), 0xFF0000u);                 // the cover over the background of the other scene
    EXPECT_GT(engine->Find("Cover")->rotation, 0);  // its animator found its scene's clip

    EXPECT_TRUE(engine->UnloadScene(0));
    EXPECT_EQ(engine->Find("Cover"), nullptr);
    EXPECT_EQ(&engine->CurrentScene(), &main);
    Step(1);
    EXPECT_EQ(Centre(), 0x0000FFu);
    EXPECT_FALSE(engine->UnloadScene(1));  // the last scene stays
    EXPECT_FALSE(engine->UnloadScene(7));
    EXPECT_THROW(engine->LoadScene(2), DataError);
}

TEST_F(ScenesTest, AMainSceneOfManyFilesLoadsNextToTheLoader) {
    std::filesystem::create_directories(dir / "screens" / "main");
    std::ofstream(dir / "screens" / "main.json") << R"({"name": "main", "files": ["main/board.json",
        "main/menus.json", "main/popup.json"]})";
    std::ofstream(dir / "screens" / "main" / "board.json")
        << R"({"objects": [{"name": "Ground", "size": [20, 20], "sprite": {"color": "#0000FF"}}]})";
    std::ofstream(dir / "screens" / "main" / "menus.json") << R"({"objects": [{"name": "Canvas",
        "space": "canvas", "children": [{"prefab": "Button", "name": "Play"}]}]})";
    std::ofstream(dir / "screens" / "main" / "popup.json")
        << R"({"parent": "Canvas", "objects": [{"prefab": "Box", "name": "Settings"}]})";
    engine->LoadScene(0);
    Scene& main = engine->LoadSceneAdditive(1);
    EXPECT_EQ(main.buildIndex, 1);
    for (const char* path : {"Ground", "Canvas/Play", "Canvas/Play/Label", "Canvas/Settings"}) {
        SceneObject* o = engine->Find(path);
        ASSERT_NE(o, nullptr) << path;
        EXPECT_EQ(engine->SceneOf(*o), &main) << path;
    }
    EXPECT_TRUE(engine->UnloadScene(0));
    EXPECT_NE(engine->Find("Canvas/Settings"), nullptr);
}

TEST_F(ScenesTest, AKeptSceneStaysThroughALoadInPlaceOfAll) {
    std::ofstream(dir / "screens" / "main.json") << R"({"name": "main", "objects": [{"name": "Ground",
        "size": [20, 20], "sprite": {"color": "#0000FF"}}]})";
    engine->LoadScene(0);
    Scene& overlay = engine->LoadSceneAdditive(1);
    overlay.keptAcrossLoads = true;
    engine->LoadScene(0);  // a fresh loader in place of every scene but the kept one
    ASSERT_EQ(engine->Scenes().size(), 2u);
    EXPECT_EQ(engine->Scenes()[0]->buildIndex, 0);
    EXPECT_EQ(engine->Scenes()[1].get(), &overlay);
    EXPECT_EQ(engine->CurrentScene().buildIndex, 0);
    EXPECT_NE(engine->Find("Ground"), nullptr);
    EXPECT_TRUE(engine->UnloadScene(1));  // kept across loads, not for ever
    EXPECT_EQ(engine->Find("Ground"), nullptr);
}

}  // namespace
}  // namespace turfswap::test
