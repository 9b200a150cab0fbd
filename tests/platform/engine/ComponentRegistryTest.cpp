// Component kinds from the registry: a kind the game adds is read from the
// screens while its handle lives and is an unknown key once it is released;
// its components follow the engine's on an object; keys that are taken or
// that belong to the object itself are refused; a handle that outlives its
// registry does nothing.
#include "tests/platform/engine/EngineTestSupport.h"

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/DataError.h"
#include "platform/engine/SpriteRenderer.h"
#include "platform/engine/TextLabel.h"

#include <fstream>

namespace turfswap::test {
namespace {

// A component of an upper layer, as the board view or the menus will add.
struct Glow : Component {
    float strength = 1;
    std::unique_ptr<Component> Clone() const override { return std::make_unique<Glow>(*this); }
};

void ReadGlow(SceneLoader&, const JsonReader& r, SceneObject& o) {
    r.ExpectKeys({"strength"});
    auto glow = std::make_unique<Glow>();
    glow->strength = r.Number("strength", glow->strength);
    if (glow->strength <= 0) r.At("strength").Fail("must be positive");
    o.Add(std::move(glow));
}

const std::string kGlowing =
    Screen(R"([{"name": "A", "glow": {"strength": 2}, "text": {"text": "hi"}, "sprite": {}}])");

TEST(ComponentRegistry, AnAddedKindIsReadWhileItsHandleLives) {
    EngineSettings settings;
    TextTable texts;
    ComponentRegistry registry;
    registry.AddEngineKinds();
    {
        Registration handle = registry.Add("glow", ReadGlow);
        SceneLoader loader(settings, texts, registry);
        auto scene = loader.Load(nlohmann::json::parse(kGlowing), "screen.json");
        SceneObject* a = scene->Find("A");
        ASSERT_NE(a->Get<Glow>(), nullptr);
        EXPECT_EQ(a->Get<Glow>()->strength, 2);
        // Engine kinds first, in their order, then the added kind.
        ASSERT_EQ(a->Components().size(), 3u);
        EXPECT_NE(dynamic_cast<SpriteRenderer*>(a->Components()[0].get()), nullptr);
        EXPECT_NE(dynamic_cast<TextLabel*>(a->Components()[1].get()), nullptr);
        EXPECT_NE(dynamic_cast<Glow*>(a->Components()[2].get()), nullptr);
        try {
            loader.Load(nlohmann::json::parse(Screen(R"([{"name": "A", "glow": {"strength": 0}}])")),
                        "screen.json");
            ADD_FAILURE() << "loaded";
        } catch (const DataError& e) {
            EXPECT_EQ(e.Entry(), "object \"A\".glow.strength");
        }
        Registration moved = std::move(handle);
        handle.Release();  // the moved-from handle no longer owns the kind
        EXPECT_NE(registry.Find("glow"), nullptr);
    }
    EXPECT_EQ(registry.Find("glow"), nullptr);
    SceneLoader loader(settings, texts, registry);
    try {
        loader.Load(nlohmann::json::parse(kGlowing), "screen.json");
        ADD_FAILURE() << "loaded";
    } catch (const DataError& e) {
        EXPECT_EQ(e.File(), "screen.json");
        EXPECT_EQ(e.Entry(), "object \"A\"");
        EXPECT_NE(e.Message().find("unknown key \"glow\""), std::string::npos) << e.what();
    }
}

TEST(ComponentRegistry, AHandleOutlivingItsRegistryReleasesNothing) {
    Registration handle;
    {
        ComponentRegistry registry;
        handle = registry.Add("glow", ReadGlow);
        EXPECT_TRUE(handle.Active());
    }
    EXPECT_FALSE(handle.Active());
    handle.Release();  // the registry is gone: nothing to remove, nothing touched
}

TEST(ComponentRegistry, TheEngineLoadsScreensWithItsOwnRegistry) {
    TempAssets assets("registry");
    std::ofstream(assets.dir / "screens" / "glowing.json") << R"({"name": "glowing", "objects": [
        {"name": "A", "glow": {"strength": 3}}]})";
    Engine engine(EngineSettings{}, assets.dir, EngineServices{});
    EXPECT_THROW(engine.LoadScene("glowing"), DataError);
    auto handle = engine.Components().Add("glow", ReadGlow);
    EXPECT_EQ(engine.LoadScene("glowing").Find("A")->Get<Glow>()->strength, 3);
}

TEST(ComponentRegistry, RefusesTakenKeysAndTheObjectsOwnKeys) {
    ComponentRegistry registry;
    registry.AddEngineKinds();
    EXPECT_EQ(registry.Keys(),
              (std::vector<std::string>{"sprite", "text", "button", "slider", "input", "dropdown", "scroll",
                                        "mask", "particles", "trail", "sound", "animator", "rotator"}));
    for (const char* key : {"sprite", "children", "prefab", "rect", ""})
        EXPECT_THROW(static_cast<void>(registry.Add(key, ReadGlow)), std::logic_error) << key;
}

}  // namespace
}  // namespace turfswap::test
