// A screen controller's declared bindings and operations on a headless
// engine: resolving fills every bound member from the loaded screen, a missing
// object or a wrong component fails naming the screen's file and the path, and
// the declared operations call the controller while their handles live.
#include "tests/platform/engine/EngineTestSupport.h"

#include "platform/engine/DataError.h"
#include "platform/engine/ScreenBindings.h"
#include "platform/engine/Slider.h"
#include "platform/engine/TextLabel.h"

namespace turfswap::test {
namespace {

// The failure cases below rely on this shape: Box has no components of its own and Title has a
// TextLabel but no Slider. Adding components here would change the expected messages.
const std::string kPanel = Screen(R"([{"name": "Box", "children": [
    {"name": "Title", "text": {"text": "Hi"}},
    {"name": "Volume", "slider": {}},
    {"name": "Go", "button": {"onClick": "Panel.Go"}}]}])");

// A plain struct with no base class is enough, because bindings and operations reach it through
// pointers to members. The object pointers stay null until Resolve fills them, and they point to
// things the scene owns.
struct Panel {
    SceneObject* box = nullptr;
    TextLabel* title = nullptr;
    Slider* volume = nullptr;
    int goes = 0;
    int ticks = 0;
    void Go() { ++goes; }
    void Tick() { ++ticks; }
};

TEST(ScreenBindings, ResolveFillsEveryBoundMemberFromTheLoadedScreen) {
    HeadlessEngine h;
    h.Load(kPanel);
    // The second name is the screen the paths are looked up in, and it must match the loaded
    // scene's name, not a file name.
    ScreenBindings<Panel> d("Panel", "test");
    d.Bind("Box", &Panel::box).Bind("Box/Title", &Panel::title).Bind("Box/Volume", &Panel::volume);
    Panel panel;
    d.Resolve(*h.engine, panel);
    Engine& e = *h.engine;
    EXPECT_EQ(panel.box, e.Find("Box"));
    EXPECT_EQ(panel.title, e.Find("Box/Title")->Get<TextLabel>());
    EXPECT_EQ(panel.volume, e.Find("Box/Volume")->Get<Slider>());
    // The type names follow from the types of the bound members, since Bind is given no type. The
    // list keeps the order of the Bind calls.
    ASSERT_EQ(d.Bindings().size(), 3u);
    EXPECT_EQ(d.Bindings()[0].type, "SceneObject");
    EXPECT_EQ(d.Bindings()[1].type, "TextLabel");
    EXPECT_EQ(d.Bindings()[2].type, "Slider");
}

TEST(ScreenBindings, ResolveFailsNamingTheScreenFileAndThePath) {
    struct Case {
        const char* what;
        const char* screen;
        const char* path;
        // The wanted component comes from the member pointer's type, which is fixed at compile
        // time, so a table row can just choose between the two Bind calls below.
        bool slider;  // bind a Slider, else a TextLabel
        const char* entry;
        const char* message;
    } cases[] = {
        {"missing object", "test", "Box/Nope", false, "object \"Box/Nope\"",
         "no such object in screen \"test\"; Panel binds it as TextLabel"},
        {"wrong component", "test", "Box/Title", true, "object \"Box/Title\"",
         "has no Slider (it has TextLabel); Panel binds it as Slider"},
        {"object without components", "test", "Box", true, "object \"Box\"",
         "has no Slider (it has no components)"},
        {"screen not loaded", "elsewhere", "Box", false, "screen \"elsewhere\"",
         "is not loaded; Panel binds objects in it"},
    };
    for (const Case& c : cases) {
        HeadlessEngine h;
        h.Load(kPanel);
        ScreenBindings<Panel> d("Panel", c.screen);
        // In the first three cases this one resolves, so the error must name the second binding.
        // With the screen "elsewhere" neither can, and the entry names the screen instead of an
        // object.
        d.Bind("Box/Title", &Panel::title);  // a good binding before the bad one
        if (c.slider)
            d.Bind(c.path, &Panel::volume);
        else
            d.Bind(c.path, &Panel::title);
        Panel panel;
        try {
            d.Resolve(*h.engine, panel);
            ADD_FAILURE() << c.what << ": resolved";
        } catch (const DataError& e) {
            // The path is built from the screen's name: "elsewhere" gives screens/elsewhere.json
            // although nothing was loaded from there.
            EXPECT_EQ(e.File(), (AssetsDir() / "screens" / (std::string(c.screen) + ".json")).string())
                << c.what;
            EXPECT_EQ(e.Entry(), c.entry) << c.what;
            EXPECT_NE(e.Message().find(c.message), std::string::npos) << c.what << ": " << e.Message();
        }
    }
}

TEST(ScreenBindings, DeclaredOperationsCallTheControllerWhileTheirHandlesLive) {
    HeadlessEngine h;
    ScreenBindings<Panel> d("Panel", "test");
    // The two calls differ in the caller they record: Operation marks the name as used from data,
    // such as a button's onClick, and CodeOperation as used from code.
    d.Operation("Panel.Go", &Panel::Go).CodeOperation("Panel.Tick", &Panel::Tick);
    ASSERT_EQ(d.DeclaredOperations().size(), 2u);
    EXPECT_EQ(d.DeclaredOperations()[0].caller, ScreenDeclaration::Caller::Data);
    EXPECT_EQ(d.DeclaredOperations()[1].caller, ScreenDeclaration::Caller::Code);
    // Declared outside the block so that it outlives the handles, whose operations call into it.
    Panel panel;
    {
        std::vector<Registration> handles = d.Register(*h.engine, panel);
        EXPECT_TRUE(h.engine->CallOperation("Panel.Go"));
        // Delay 0 falls due within the two frames stepped below and delay 5 does not, so ticks
        // ends at 1 with one call still waiting.
        h.engine->Invoke("Panel.Tick", 0);
        h.engine->Invoke("Panel.Tick", 5);  // still pending when the handles go
        h.Step(2);
        EXPECT_EQ(panel.goes, 1);
        EXPECT_EQ(panel.ticks, 1);
    }
    EXPECT_FALSE(h.engine->Ops().Has("Panel.Go"));
    // The waiting call must go together with its operation's handle, or it would stay scheduled
    // for a controller that has let go of it.
    EXPECT_FALSE(h.engine->GetScheduler().IsInvoking("Panel.Tick"));
}

}  // namespace
}  // namespace turfswap::test
