// The parts that widgets, animators and followed rects name by path are
// looked up once, not every frame, and still follow the tree when it changes:
// a part replaced at run time is driven in place of the old one, and a copy
// of a template drives its own parts.
#include "tests/platform/engine/EngineTestSupport.h"

#include "platform/engine/Dropdown.h"
#include "platform/engine/ScrollView.h"
#include "platform/engine/Slider.h"
#include "platform/engine/TextInput.h"
#include "platform/engine/TextLabel.h"

#include <functional>

namespace turfswap::test {
namespace {

const std::string kClips = R"("animations": {
    "Wave": {"length": 1, "loop": true,
             "tracks": [{"path": "Spark", "property": "position", "keys": [[0, [0, 0]], [1, [40, 0]]]}]}
  },
  "templates": {"Meter": {"name": "Meter", "rect": {"size": [200, 20]}, "slider": {"value": 0.25},
                          "children": [{"name": "Handle", "rect": {}}]}},)";

const std::string kObjects = R"([{"name": "C", "space": "canvas", "children": [
    {"name": "Bar", "rect": {"size": [200, 20]}, "slider": {"min": 0, "max": 10},
     "children": [{"name": "Fill", "rect": {}}, {"name": "Handle", "rect": {}}]},
    {"name": "List", "rect": {"size": [200, 100]}, "scroll": {},
     "children": [{"name": "Content", "rect": {"anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1], "size": [0, 300]}}]},
    {"name": "Name", "rect": {"size": [200, 40]}, "input": {"placeholder": "name?"},
     "children": [{"name": "Text", "text": {}}]},
    {"name": "Pick", "rect": {"size": [200, 40]}, "dropdown": {"options": ["A", "B", "C"], "value": 2},
     "children": [{"name": "Label", "text": {}}]},
    {"name": "Hero", "rect": {}, "animator": {"default": "Wave"}, "children": [{"name": "Spark", "rect": {}}]},
    {"name": "Target", "rect": {"position": [-100, 200]}},
    {"name": "Marker", "rect": {"follow": "C/Target"}}
  ]}])";

class PathLookupTest : public ::testing::Test {
protected:
    void SetUp() override {
        h.Load(Screen(kObjects, kClips));
        h.Step(2);
    }
    // Replaces the object at a path with a fresh one of the same name (a rect
    // object with a text label); the old one is destroyed.
    SceneObject& Replace(const std::string& path, Vec2 position = {}) {
        SceneObject* old = h.engine->Find(path);
        EXPECT_NE(old, nullptr) << path;
        SceneObject& parent = *old->Parent();
        auto fresh = std::make_unique<SceneObject>(old->name);
        fresh->rect = RectLayout{};
        fresh->rect->position = position;
        fresh->Add(std::make_unique<TextLabel>());
        h.engine->CurrentScene().Destroy(*old);
        return parent.AddChild(std::move(fresh));
    }
    // The pixel where an object's own origin lies (last layout).
    static Vec2 Origin(const SceneObject& o) { return o.PixelMatrix().Apply({0, 0}); }
    template <class T>
    T& Widget(const std::string& path) {
        return *h.engine->Find(path)->Get<T>();
    }
    HeadlessEngine h;
};

TEST_F(PathLookupTest, NoPathIsLookedUpFrameAfterFrame) {
    Widget<Slider>("C/Bar").SetValue(4);
    Widget<ScrollView>("C/List").ScrollTo(30);
    std::uint64_t before = SceneObject::PathLookups();
    h.Step(30);
    EXPECT_EQ(SceneObject::PathLookups(), before);
    // What the parts show is still driven every frame.
    EXPECT_FLOAT_EQ(h.engine->Find("C/Bar/Handle")->rect->anchorMin.x, 0.4f);
    EXPECT_GT(h.engine->Find("C/Hero/Spark")->rect->position.x, 0);
    EXPECT_EQ(h.engine->Find("C/Pick/Label")->Get<TextLabel>()->text, "C");
}

TEST_F(PathLookupTest, APartReplacedAtRunTimeIsDrivenInPlaceOfTheOld) {
    struct Case {
        std::string path;                      // the part replaced
        std::function<void()> act;             // what drives it next
        std::function<bool(SceneObject&)> ok;  // whether the fresh part shows it
    };
    const std::vector<Case> cases = {
        {"C/Bar/Handle", [&] { Widget<Slider>("C/Bar").SetValue(7.5f); },
         [](SceneObject& o) { return o.rect->anchorMin.x == 0.75f && o.rect->anchorMax.x == 0.75f; }},
        {"C/Bar/Fill", [&] { Widget<Slider>("C/Bar").SetValue(5); },
         [](SceneObject& o) { return o.rect->anchorMax.x == 0.5f; }},
        {"C/Name/Text", [] {}, [](SceneObject& o) { return o.Get<TextLabel>()->text == "name?"; }},
        {"C/Pick/Label", [] {}, [](SceneObject& o) { return o.Get<TextLabel>()->text == "C"; }},
        {"C/Hero/Spark", [] {}, [](SceneObject& o) { return o.rect->position.x > 0; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        SceneObject& fresh = Replace(c.path);
        c.act();
        h.Step(2);
        EXPECT_TRUE(c.ok(fresh));
    }
}

TEST_F(PathLookupTest, AReplacedContentScrollsAndAReplacedTargetIsFollowed) {
    ScrollView& view = Widget<ScrollView>("C/List");
    view.ScrollTo(50);
    SceneObject& content = Replace("C/List/Content");
    content.rect->sizeDelta = {0, 400};
    h.Step();
    EXPECT_FLOAT_EQ(view.MaxOffset(), 300);
    view.ScrollTo(120);
    EXPECT_FLOAT_EQ(content.rect->position.y, 120);
    EXPECT_FLOAT_EQ(view.Offset(), 120);

    SceneObject& target = Replace("C/Target", {150, -250});
    h.Step(2);
    Vec2 marker = Origin(*h.engine->Find("C/Marker")), followed = Origin(target);
    EXPECT_NEAR(marker.x, followed.x, 0.01f);
    EXPECT_NEAR(marker.y, followed.y, 0.01f);
}

TEST_F(PathLookupTest, ATemplateCopyDrivesItsOwnParts) {
    Scene& scene = h.engine->CurrentScene();
    SceneObject* first = scene.Instantiate("Meter", *h.engine->Find("C"));
    SceneObject* second = scene.Instantiate("Meter", *h.engine->Find("C"));
    ASSERT_TRUE(first && second);
    second->Get<Slider>()->SetValue(0.5f);
    h.Step();
    EXPECT_FLOAT_EQ(first->Find("Handle")->rect->anchorMin.x, 0.25f);
    EXPECT_FLOAT_EQ(second->Find("Handle")->rect->anchorMin.x, 0.5f);
    scene.Destroy(*first);
    h.Step(2);
    EXPECT_FLOAT_EQ(second->Find("Handle")->rect->anchorMin.x, 0.5f);
}

}  // namespace
}  // namespace turfswap::test
