// The eight characters of the catalogue on the "characters" screen, each a
// copy of the Character prefab dressed with its own mix of wear, drawn
// headless: the hats sit on the heads, body wear covers the torso, the idle
// clip breathes and the reaction clips return to it with the hat in the
// pose of each. The picture is written next to the test for a look
// (characters.png in the test's build folder).
#include "meta/CharacterClothUpdater.h"
#include "meta/CharacterStore.h"
#include "meta/ClothStore.h"
#include "meta/EmoteStore.h"
#include "platform/engine/Animator.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Renderer.h"
#include "profile/Prefs.h"
#include "tests/support/MemoryStore.h"
#include "tests/support/RecordingLog.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

namespace turfswap::test {
namespace {

const std::filesystem::path kAssets = TURFSWAP_TEST_ASSETS_DIR;

class CharacterPicture : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_RENDER_DRIVER", "software", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        engine = std::make_unique<Engine>(EngineSettings::Load(kAssets / "engine.json"), kAssets,
                                          EngineServices{});
        std::string error;
        ASSERT_TRUE(engine->Start(DisplayMode::Headless, &error)) << error;
        Scene& scene = engine->LoadScene("characters");
        parade = scene.Find("World/Parade");
        ASSERT_NE(parade, nullptr);
        Prefs::FirstTimeSetup(store);
        cloth = std::make_unique<ClothStore>(catalogue);
        emotes = std::make_unique<EmoteStore>(catalogue, store);
        chars = std::make_unique<CharacterStore>(
            catalogue, CharacterStoreServices{store, log, *cloth, *emotes, engine.get()});
        // Every character once, in two columns, each with another mix of wear.
        const auto count = static_cast<int32_t>(catalogue.characters.size());
        for (int32_t i = 0; i < count; ++i) {
            SceneObject* c = scene.Instantiate("Character", *parade);
            ASSERT_NE(c, nullptr);
            c->position = {(static_cast<float>(i % 2) - 0.5f) * 2.4f,
                           3.3f - static_cast<float>(i / 2) * 2.2f};
            const int32_t hat = i % 3 == 2 ? -1 : i % 6;
            const int32_t body = i % 2 == 1 ? (i / 2) % 6 : -1;
            chars->DressEnemy(*c, i, {hat, body, -1, -1});
            shown.push_back(c);
        }
    }
    void Step(int frames) {
        for (int i = 0; i < frames; ++i) {
            engine->GetInput().BeginFrame();
            engine->Frame(1.0f / 60);
        }
    }
    // The pixel a world point of the screen lands on.
    uint32_t PixelAtWorld(Vec2 world) {
        const Vec2 p = engine->GetCamera().WorldToPixel(world);
        SDL_Rect r{static_cast<int>(p.x), static_cast<int>(p.y), 1, 1};
        uint32_t px = 0;
        SDL_RenderReadPixels(engine->Render()->Sdl(), &r, SDL_PIXELFORMAT_ARGB8888, &px, 4);
        return px & 0xFFFFFF;
    }

    MemoryStore store;
    RecordingLog log;
    std::vector<std::string> problems;
    CatalogueData catalogue = CatalogueData::ReadFolder(kAssets / "catalogues", problems, kAssets / "art");
    std::unique_ptr<Engine> engine;
    std::unique_ptr<ClothStore> cloth;
    std::unique_ptr<EmoteStore> emotes;
    std::unique_ptr<CharacterStore> chars;
    SceneObject* parade = nullptr;
    std::vector<SceneObject*> shown;
};

TEST_F(CharacterPicture, EightDressedCharacters) {
    ASSERT_EQ(shown.size(), 8u);
    Step(20);
    ASSERT_TRUE(engine->Screenshot(std::string(TURFSWAP_TEST_OUTPUT_DIR) + "/characters.png"));
    const uint32_t background = PixelAtWorld({0, -4.9f});
    for (SceneObject* c : shown) {
        SCOPED_TRACE(c->Path());
        // The head and the torso cover the background where they stand.
        EXPECT_NE(PixelAtWorld(c->Find("Head")->WorldPosition()), background);
        EXPECT_NE(PixelAtWorld(c->Find("Torso")->WorldPosition()), background);
        EXPECT_EQ(c->Get<Animator>()->Current(), CharacterStore::kIdleClip);
    }
    // Character 0 wears hat 0, character 2 none and no default hat; character 1 a body wear.
    EXPECT_TRUE(shown[0]->Find("Head/Hat")->activeSelf);
    EXPECT_FALSE(shown[2]->Find("Head/Hat")->activeSelf);
    EXPECT_TRUE(shown[1]->Find("Torso/Wear")->activeSelf);
    EXPECT_TRUE(log.errors.empty()) << log.errors.front();
}

TEST_F(CharacterPicture, ReactionsPoseTheHatAndReturnToIdle) {
    struct Case {
        const char* trigger;
        int32_t pose;
    };
    const std::vector<Case> cases = {
        {"hit", CharacterClothUpdater::kNormal},        {"punch", CharacterClothUpdater::kAggressive},
        {"attack", CharacterClothUpdater::kAggressive}, {"nudge", CharacterClothUpdater::kNormal},
        {"win", CharacterClothUpdater::kWin},           {"lose", CharacterClothUpdater::kLose}};
    SceneObject& c = *shown[0];
    auto& animator = *c.Get<Animator>();
    auto& updater = *c.Get<CharacterClothUpdater>();
    for (const Case& k : cases) {
        SCOPED_TRACE(k.trigger);
        ASSERT_TRUE(animator.SetTrigger(*engine, k.trigger));
        Step(2);
        EXPECT_EQ(updater.Pose(), k.pose);
        const HatDefaults& poses = *catalogue.characters[0].hatDefaults;
        EXPECT_FLOAT_EQ(c.Find("Head/Hat")->rotation, poses.rotation[static_cast<size_t>(k.pose)]);
        Step(100);  // every reaction is shorter than 1.5 s
        EXPECT_EQ(animator.Current(), CharacterStore::kIdleClip);
        EXPECT_EQ(updater.Pose(), CharacterClothUpdater::kNormal);
    }
}

}  // namespace
}  // namespace turfswap::test
