// Screens from data: a good screen builds its tree and components; every
// kind of bad entry fails with the file, the entry and what is wrong.
#include "tests/platform/engine/EngineTestSupport.h"

#include "platform/engine/Animator.h"
#include "platform/engine/Button.h"
#include "platform/engine/DataError.h"
#include "platform/engine/SpriteRenderer.h"
#include "platform/engine/TextLabel.h"

#include <fstream>

namespace turfswap::test {
namespace {

// Each test gets default settings and an empty text table. The empty table is what makes the
// "no.such" text key fail below, so adding texts here could change that case.
class SceneLoaderTest : public ::testing::Test {
protected:
    // The JSON is parsed here and handed over already built, so "screen.json" is just a label that
    // errors carry; no such file is read. The art folder is passed so that image names are checked
    // against real files. The scene is used after this local loader is gone.
    std::unique_ptr<Scene> Load(const std::string& json) {
        SceneLoader loader(settings, texts, AssetsDir() / "art");
        return loader.Load(nlohmann::json::parse(json), "screen.json");
    }
    EngineSettings settings;
    TextTable texts;
};

TEST_F(SceneLoaderTest, BuildsObjectsComponentsAndValues) {
    // The second argument of Screen is raw JSON members with a trailing comma, since more members
    // follow it. Without that comma the whole text would fail to parse.
    auto scene = Load(Screen(R"([
        {"name": "Canvas", "space": "canvas", "children": [
          {"name": "Box", "rect": {"anchorMin": [0, 1], "anchorMax": [1, 1], "size": [0, 80]},
           "sprite": {"image": "panel.svg", "color": "#10203080"}, "values": {"speed": 2.5, "label": "hi"},
           "children": [{"name": "Go", "button": {"onClick": "Menu.Play"}, "text": {"text": "Play", "size": 20}}]}
        ]}])",
                             R"("animations": {"Pop": {"length": 0.5, "tracks": [{"property": "scale",
                                "keys": [[0, [0, 0]], [0.5, [1, 1]]]}], "events": [[0.5, "Menu.Popped"]]}},)"));
    SceneObject* box = scene->Find("Canvas/Box");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->Get<SpriteRenderer>()->layer, "UI");  // interface sprites default to the UI layer
    // The last two digits of the colour are alpha, and 80 must survive the round trip through
    // ToHex.
    EXPECT_EQ(box->Get<SpriteRenderer>()->color.ToHex(), "#10203080");
    EXPECT_EQ(box->values["speed"], 2.5);
    EXPECT_EQ(scene->Find("Canvas/Box/Go")->Get<Button>()->onClick, "Menu.Play");
    EXPECT_EQ(scene->Find("Canvas/Box/Go")->Get<TextLabel>()->text, "Play");
    // This has to be a fatal check, because the next line dereferences the clip.
    ASSERT_NE(scene->Clip("Pop"), nullptr);
    EXPECT_EQ(scene->Clip("Pop")->events[0].operation, "Menu.Popped");
}

// An entry names objects by their path from the top, as in "A/B", then adds fields with dots and
// list positions counted from 0. A second child "B" is reported as children[1], because its name
// would not tell it from the first.
TEST_F(SceneLoaderTest, NamesTheFileAndEntryOfEveryBadValue) {
    struct Case {
        std::string json;
        // Compared as a whole, so a change in how the loader builds entry paths shows up here.
        std::string entry;
        // Just a fragment of the expected message, searched for anywhere in it, so the wording
        // around it may change.
        std::string message;
    } cases[] = {
        {Screen(R"([{"name": "A", "colr": "#FFFFFF"}])"), "object \"A\"", "unknown key \"colr\""},
        {Screen(R"([{"name": "A", "children": [{"name": "B", "sprite": {"color": "red"}}]}])"),
         "object \"A/B\".sprite.color", "is not a colour"},
        {Screen(R"([{"name": "A", "sprite": {"image": "nope.svg"}}])"), "object \"A\".sprite.image",
         "does not exist"},
        {Screen(R"([{"name": "A", "sprite": {"image": "../secret.svg"}}])"), "object \"A\".sprite.image",
         "inside the art folder"},
        {Screen(R"([{"name": "A", "sprite": {"layer": "Sky"}}])"), "object \"A\".sprite.layer",
         "unknown sorting layer \"Sky\""},
        {Screen(R"([{"name": "A", "position": [1]}])"), "object \"A\".position", "must be [x, y]"},
        {Screen(R"([{"name": "A", "sprite": {"slice": [0.6, 10]}}])"), "object \"A\".sprite.slice",
         "below 0.5"},
        {Screen(R"([{"name": "A", "children": [{"name": "B"}, {"name": "B"}]}])"), "object \"A\".children[1]",
         "a second child named \"B\""},
        {Screen(R"([{"name": "A", "text": {"key": "no.such"}}])"), "object \"A\".text.key",
         "no text has the key"},
        {Screen(R"([{"name": "A", "animator": {"default": "Spin"}}])"), "object \"A\".animator.default",
         "no animation clip named \"Spin\""},
        {Screen(R"([{"name": "A", "rect": {"follow": "World/Gone"}}])"), "object \"A\".rect.follow",
         "no object at path"},
        {Screen(R"([{"name": "A", "slider": {"min": 1, "max": 1}}])"), "object \"A\".slider",
         "above \"min\""},
        {Screen(R"([{"name": "A", "dropdown": {"options": []}}])"), "object \"A\".dropdown",
         "at least one option"},
        {Screen(R"([{"name": "A", "children": [{"name": "B", "space": "canvas"}]}])"), "object \"A/B\".space",
         "only top-level"},
        {Screen(R"([{"name": "A"}])", R"("animations": {"Bad": {"length": 1, "tracks": [{"property": "size",
            "keys": [[0, 1]]}]}},)"),
         "animation \"Bad\".tracks[0].property", "not \"size\""},
        {Screen(R"([{"name": "A"}])",
                R"("animations": {"Bad": {"length": 1, "tracks": [{"property": "rotation",
            "keys": [[0.5, 1], [0.2, 2]]}]}},)"),
         "animation \"Bad\".tracks[0].keys[1]", "time order"},
        {Screen(R"([{"name": "A", "animator": {"default": "Walk"}}])", R"("animations": {"Walk": {"length": 1,
            "tracks": [{"path": "Legs", "property": "rotation", "keys": [[0, 1]]}]}},)"),
         "animation \"Walk\"", "track path \"Legs\" does not exist below \"A\""},
        {Screen(R"([{"name": "A", "sound": {"clip": "zap", "volume": 2}}])"), "object \"A\".sound.volume",
         "0 to 1"},
        {R"({"objects": []})", "screen", "needs a \"name\""},
    };
    for (auto& c : cases) {
        try {
            Load(c.json);
            // This failure is not fatal, so the remaining cases still run. An exception of another
            // type is not caught here and would end the whole test.
            ADD_FAILURE() << "loaded: " << c.json;
        } catch (const DataError& e) {
            EXPECT_EQ(e.File(), "screen.json");
            EXPECT_EQ(e.Entry(), c.entry) << e.what();
            EXPECT_NE(e.Message().find(c.message), std::string::npos) << e.what();
        }
    }
}

// The comma before the closing brace of object "A" is the syntax error, and it stands on the
// fourth line of the text written below.
TEST_F(SceneLoaderTest, SyntaxErrorsNameTheLine) {
    auto file = std::filesystem::temp_directory_path() / "turfswap_bad_screen.json";
    // The stream is a temporary that closes at the end of this statement, so the text is on disk
    // before LoadFile opens it.
    std::ofstream(file) << "{\n  \"name\": \"x\",\n  \"objects\": [\n    {\"name\": \"A\",}\n  ]\n}\n";
    SceneLoader loader(settings, texts);
    try {
        loader.LoadFile(file);
        ADD_FAILURE();
    } catch (const DataError& e) {
        EXPECT_EQ(e.File(), file.string());
        // Searching backwards from position 0 can match nowhere but at the start, so this is a
        // prefix test: the entry may go on after the line number.
        EXPECT_EQ(e.Entry().rfind("line 4", 0), 0u) << e.what();
    }
    std::filesystem::remove(file);
}

// Both files define "menu.play" with different texts. Loading the second must throw, not replace
// the first text silently.
TEST(TextTable, RefusesDuplicatesAcrossFiles) {
    auto dir = std::filesystem::temp_directory_path() / "turfswap_texts_test";
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "a.json") << R"({"menu.play": "Play"})";
    std::ofstream(dir / "b.json") << R"({"menu.play": "Spielen"})";
    TextTable texts;
    texts.LoadFile(dir / "a.json");
    EXPECT_EQ(texts.Get("menu.play"), "Play");
    // A missing key does not throw at lookup; the key comes back in brackets, so the gap is
    // visible on the screen.
    EXPECT_EQ(texts.Get("menu.gone"), "[menu.gone]");
    EXPECT_THROW(texts.LoadFile(dir / "b.json"), DataError);
    // Both files go with the folder. A run that stopped earlier does no harm, since opening the
    // streams truncates any leftovers.
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace turfswap::test
