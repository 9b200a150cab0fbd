// Widgets under the primary pointer and the keyboard, on a headless engine:
// buttons (and their disabled state), sliders, text fields, drop-downs drawn
// above everything, and scroll views.
#include "tests/platform/engine/EngineTestSupport.h"

#include "platform/engine/Button.h"
#include "platform/engine/Dropdown.h"
#include "platform/engine/ScrollView.h"
#include "platform/engine/Slider.h"
#include "platform/engine/SpriteRenderer.h"
#include "platform/engine/TextInput.h"
#include "platform/engine/TextLabel.h"

#include <functional>

namespace turfswap::test {
namespace {

// Interface objects placed from the screen's top-left corner, in design units (= pixels at 540 x 960).
std::string At(int x, int y, int w, int h) {
    // Callers count y downwards from the top edge, while rect positions grow upwards from the
    // anchor, hence the minus sign: At(10, 100, 200, 20) gives position [10, -100]. The text is a
    // complete "rect" entry without a comma, so the caller's JSON has to add one.
    return R"("rect": {"anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1], "position": [)" +
           std::to_string(x) + ", " + std::to_string(-y) + "], \"size\": [" + std::to_string(w) + ", " +
           std::to_string(h) + "]}";
}

// Gives every test the same screen with one widget of each kind, and notes in calls the name of
// each operation a widget triggers, so tests can check both which ones ran and how often.
class WidgetTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The loop variable is captured by value; captured by reference it would be gone by the
        // time a widget calls the operation. The handles are stored because a registration lasts
        // only as long as its handle is held.
        for (const char* op : {"W.Go", "W.Slide", "W.Submit", "W.Pick"})
            operations.push_back(h.engine->AddOperation(op, [this, op] { calls.push_back(op); }));
        h.Load(Screen(
            R"([{"name": "C", "space": "canvas", "children": [
          {"name": "Go", )" +
            At(10, 10, 100, 50) + R"(, "sprite": {"color": "#00FF00"},
           "button": {"onClick": "W.Go", "normalColor": "#00FF00", "pressedColor": "#008000"}},
          {"name": "Off", )" +
            At(120, 10, 100, 50) + R"(, "sprite": {}, "button": {"onClick": "W.Go", "interactable": false}},
          {"name": "Bar", )" +
            At(10, 100, 200, 20) + R"(, "sprite": {}, "slider": {"min": 0, "max": 10, "onChange": "W.Slide"},
           "children": [{"name": "Fill", "rect": {"anchorMax": [0, 1], "size": [0, 0]}, "sprite": {}}]},
          {"name": "Name", )" +
            At(10, 150, 200, 40) + R"(, "sprite": {}, "input": {"maxLength": 5, "onSubmit": "W.Submit"},
           "children": [{"name": "Text", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0]}, "text": {}}]},
          {"name": "Pick", )" +
            At(10, 220, 200, 40) + R"(, "sprite": {}, "dropdown": {"options": ["A", "B", "C"],
           "onChange": "W.Pick", "itemHeight": 40, "order": 10}, "children": [{"name": "Label", "text": {}}]},
          {"name": "Cover", )" +
            At(10, 270, 300, 200) + R"(, "sprite": {"color": "#000080", "layer": "Effects", "order": 5},
           "button": {"normalColor": "#000080", "pressedColor": "#000080"}},
          {"name": "List", )" +
            At(300, 10, 200, 100) + R"(, "mask": true, "scroll": {}, "children": [
            {"name": "Content", "rect": {"anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1], "size": [0, 300]}}]}
        ]}])"));
        h.Step();
    }
    // Plays a whole drag over six frames: press, four moves, release. From x 10 to 160 the moves
    // go to 47.5, 85, 122.5 and 160, so the pointer has already arrived when it is released. Every
    // frame starts with BeginFrame, then takes its input, and only then runs the engine.
    void Drag(Vec2 from, Vec2 to) {
        Input& in = h.engine->GetInput();
        in.BeginFrame();
        in.PointerPressed(from);
        h.engine->Frame(1.0f / 60);
        for (int i = 1; i <= 4; ++i) {
            in.BeginFrame();
            in.PointerMoved(Lerp(from, to, i / 4.0f));
            h.engine->Frame(1.0f / 60);
        }
        in.BeginFrame();
        in.PointerReleased(to);
        h.engine->Frame(1.0f / 60);
    }
    // Sends text and key in one frame and lets the key go in the next, so calling it again with
    // the same key is a new press and not one held down.
    void Type(const std::string& text, const std::string& key = "") {
        Input& in = h.engine->GetInput();
        in.BeginFrame();
        if (!text.empty()) in.TextTyped(text);
        if (!key.empty()) in.KeyPressed(key);
        h.engine->Frame(1.0f / 60);
        in.BeginFrame();
        if (!key.empty()) in.KeyReleased(key);
        h.engine->Frame(1.0f / 60);
    }
    // The path has to exist and the object has to carry a T: both pointers are used without a
    // check.
    template <class T>
    T& Widget(const std::string& path) {
        return *h.engine->Find(path)->Get<T>();
    }
    // Members are destroyed in reverse order, so the handles in operations go first, while calls,
    // which the operations write to, and the engine they belong to still exist. Keep this order.
    HeadlessEngine h;
    std::vector<std::string> calls;
    std::vector<Registration> operations;
};

TEST_F(WidgetTest, ButtonsClickOnReleaseOverThemAndShowTheirState) {
    h.Click("C/Go");
    EXPECT_EQ(calls, std::vector<std::string>{"W.Go"});
    // Pressed look while held; no click when released elsewhere.
    Input& in = h.engine->GetInput();
    // Pressed by hand, because h.Click would also release and the held state could not be looked
    // at.
    in.BeginFrame();
    in.PointerPressed(h.CentreOf("C/Go"));
    h.engine->Frame(1.0f / 60);
    h.Step();
    EXPECT_TRUE(Widget<Button>("C/Go").Pressed());
    EXPECT_EQ(h.engine->Find("C/Go")->Get<SpriteRenderer>()->color.ToHex(), "#008000FF");
    in.BeginFrame();
    // Go covers x 10 to 110 and y 10 to 60, so this point is well outside it.
    in.PointerReleased({500, 900});
    h.engine->Frame(1.0f / 60);
    EXPECT_EQ(calls.size(), 1u);
    h.Click("C/Off");
    // Off is bound to the same W.Go, so a click that got through its disabled state would raise
    // the count to 2.
    EXPECT_EQ(calls.size(), 1u);
    EXPECT_LT(h.engine->Find("C/Off")->Get<SpriteRenderer>()->color.a, 1);
}

// The bar runs from x 10 to 210 for values 0 to 10. Ending at 160 is 150 of 200 pixels, or 0.75 of
// the range, which gives 7.5.
TEST_F(WidgetTest, SliderFollowsTheDragWithinItsRange) {
    Drag({10, 110}, {160, 110});
    EXPECT_NEAR(Widget<Slider>("C/Bar").Value(), 7.5f, 0.05f);
    EXPECT_FALSE(calls.empty());
    EXPECT_EQ(calls.back(), "W.Slide");
    // One more frame, so that the fill is checked after it has taken over the new value.
    h.Step();
    // The fill has no size of its own; its width comes from the right anchor, which holds the
    // fraction, 0.75, and not the value.
    EXPECT_NEAR(h.engine->Find("C/Bar/Fill")->rect->anchorMax.x, 0.75f, 0.01f);
    Drag({160, 110}, {1000, 110});  // past the end: clamped
    EXPECT_FLOAT_EQ(Widget<Slider>("C/Bar").Value(), 10);
}

TEST_F(WidgetTest, TextFieldTakesTypingUpToItsLimitAndSubmits) {
    Type("ab");  // not focused yet: ignored
    EXPECT_EQ(Widget<TextInput>("C/Name").text, "");
    // The click gives the field the focus, without which typed text does not reach it.
    h.Click("C/Name");
    EXPECT_EQ(h.engine->FocusedWidget(), &Widget<TextInput>("C/Name"));
    Type("Zoë");
    Type("<xyz");  // markup and overflow are dropped
    // The limit of 5 counts characters, not bytes: the ë takes two bytes in UTF-8, so this text is
    // 6 bytes long. Of "<xyz" the bracket is dropped, x and y fill the field, and z no longer
    // fits.
    EXPECT_EQ(Widget<TextInput>("C/Name").text, "Zoëxy");
    // Takes away y, x and ë. Removing single bytes would leave half of the ë behind.
    for (int i = 0; i < 3; ++i) Type("", "backspace");
    EXPECT_EQ(Widget<TextInput>("C/Name").text, "Zo");  // backspace removes whole characters
    Type("", "return");
    EXPECT_EQ(calls, std::vector<std::string>{"W.Submit"});
    // Return gives up the focus as well as submitting.
    EXPECT_EQ(h.engine->FocusedWidget(), nullptr);
    EXPECT_EQ(h.engine->Find("C/Name/Text")->Get<TextLabel>()->text, "Zo");
}

TEST_F(WidgetTest, DropDownOpensAboveEverythingAndChooses) {
    h.Click("C/Pick");
    Dropdown& d = Widget<Dropdown>("C/Pick");
    ASSERT_TRUE(d.IsOpen());
    // The list lies over the "Cover" button, on its layer at a lower order than the list's, but
    // is drawn (and hit) on top of it.
    Vec2 second = h.CentreOf("C/Pick/List/Item1");
    // Items are counted from 0, so Item1 is the second option, "B". The hit test has to return the
    // item itself, not the Cover button in the same place.
    EXPECT_EQ(h.engine->WidgetAt(second), h.engine->Find("C/Pick/List/Item1")->Get<DropdownItem>());
    uint32_t px = h.PixelAt(static_cast<int>(second.x) - 60, static_cast<int>(second.y));
    // The cover's colour, #000080, has no red at all, so a high red value can only come from the
    // list.
    EXPECT_GT(Red(px), 200);  // the light list, not the dark blue cover
    h.ClickAt(second);
    EXPECT_EQ(d.value, 1);
    EXPECT_FALSE(d.IsOpen());
    EXPECT_EQ(calls, std::vector<std::string>{"W.Pick"});
    h.Step();
    EXPECT_EQ(h.engine->Find("C/Pick/Label")->Get<TextLabel>()->text, "B");
    // A press elsewhere closes it without a choice.
    h.Click("C/Pick");
    ASSERT_TRUE(d.IsOpen());
    h.ClickAt({530, 900});
    EXPECT_FALSE(d.IsOpen());
    // Still the one W.Pick from the choice above: closing the list without choosing triggers
    // nothing.
    EXPECT_EQ(calls.size(), 1u);
}

TEST_F(WidgetTest, CodeListenersHearUntilTheirHandleIsReleased) {
    // Each widget's listeners: one kept, one released before the player acts.
    struct Case {
        std::string widget;
        // Slider and drop-down pass their new value to a listener and the button passes nothing,
        // so each case wraps a plain function in the form its widget expects. One loop can then
        // test all three.
        std::function<Registration(std::function<void()>)> listen;
        std::function<void()> act;
    };
    const std::vector<Case> cases = {
        {"C/Go", [&](auto fn) { return Widget<Button>("C/Go").OnClick(fn); }, [&] { h.Click("C/Go"); }},
        {"C/Bar", [&](auto fn) { return Widget<Slider>("C/Bar").OnChange([fn](float) { fn(); }); },
         [&] {
             Drag({10, 110}, {160, 110});
         }},
        {"C/Pick", [&](auto fn) { return Widget<Dropdown>("C/Pick").OnChange([fn](int) { fn(); }); },
         [&] { Widget<Dropdown>("C/Pick").Choose(*h.engine, 2); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.widget);
        int kept = 0, released = 0;
        Registration keep = c.listen([&] { ++kept; });
        Registration drop = c.listen([&] { ++released; });
        drop.Release();
        c.act();
        // At least once, not exactly once: a drag changes the slider on several frames, and each
        // change may reach the listener.
        EXPECT_GE(kept, 1);
        EXPECT_EQ(released, 0);
        // From here the same action must leave the count where it is, although this listener was
        // heard a moment ago.
        keep.Release();
        int heard = kept;
        c.act();
        EXPECT_EQ(kept, heard);
    }
}

TEST_F(WidgetTest, ACopiedButtonStartsWithoutTheOriginalsListeners) {
    int clicks = 0;
    Registration listening = Widget<Button>("C/Go").OnClick([&] { ++clicks; });
    SceneObject& copy = h.engine->CurrentScene().Instantiate(*h.engine->Find("C/Go"), *h.engine->Find("C"));
    // Renamed so that "C/Go" below can only mean the original.
    copy.name = "Copy";
    copy.Get<Button>()->Click(*h.engine);
    EXPECT_EQ(clicks, 0);
    // The operation named in the button's data is copied and runs; only listeners added from code
    // stay behind with the original.
    EXPECT_EQ(calls, std::vector<std::string>{"W.Go"});
    Widget<Button>("C/Go").Click(*h.engine);
    EXPECT_EQ(clicks, 1);
}

TEST_F(WidgetTest, ScrollViewMovesItsContentWithinBounds) {
    ScrollView& s = Widget<ScrollView>("C/List");
    // The content is 300 high and the view 100, so it can move by 200 at most.
    EXPECT_FLOAT_EQ(s.MaxOffset(), 200);
    // Moves the pointer 60 pixels up inside the view, which pushes the content up and raises the
    // offset.
    Drag({400, 100}, {400, 40});
    EXPECT_GE(s.Offset(), 60);  // the drag, plus a glide that slows to a stop
    // Three seconds at 60 frames a second, time for the glide to end; the next ten frames then
    // have to leave the offset unchanged.
    h.Step(180);
    float rest = s.Offset();
    h.Step(10);
    EXPECT_FLOAT_EQ(s.Offset(), rest);
    EXPECT_LE(rest, s.MaxOffset());
    // Moves 480 pixels down, more than the largest offset of 200, so the top is reached wherever
    // the glide stopped.
    Drag({400, 20}, {400, 500});  // back past the top: clamped
    EXPECT_FLOAT_EQ(s.Offset(), 0);
}

}  // namespace
}  // namespace turfswap::test
