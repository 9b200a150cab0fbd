// The data check over a copy of the game's assets with one file broken at a
// time: each problem is reported with its file and entry, and nothing stops
// the check from reporting the rest. On a screen of listed files and
// prefabs, each problem names the file that writes it: the listed file, the
// placing entry, or the prefab's own file.
#include "tests/platform/engine/EngineTestSupport.h"

#include "platform/engine/DataCheck.h"
#include "platform/engine/ScreenBindings.h"
#include "platform/engine/Slider.h"
#include "platform/engine/TextLabel.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <map>
#include <set>

namespace turfswap::test {
namespace {

// GoogleTest builds a new fixture for each test, so a test can break files in its copy of the
// assets and no other test sees it. The files on disk and the registry of kinds are the state the
// check reads, and a test may change either one and run the check again.
class DataCheckTest : public ::testing::Test {
protected:
    // Both sets of kinds have to be registered before a check runs, because a key in a screen that
    // no registered kind answers to is reported as unknown.
    DataCheckTest() {
        kinds.AddEngineKinds();
        AddUpperKindStandIns(kinds);
    }
    // Builds a new DataCheck on each call, so a second call in one test reads the files and kinds
    // as they stand by then.
    std::vector<std::string> Run() {
        DataCheck check(dir, kinds);
        // A step that does nothing must add no problem: GameAssetsPass expects an empty list with
        // this step in place.
        check.Add("extra", [] {});
        return check.Run();
    }
    // Leaves the gallery the only screen: the game's others name operations of
    // controllers that a fixture's declaration does not stand for.
    void KeepOnlyTheGallery() {
        // The walk is one level deep and compares stems, so it spares both gallery.json and a
        // directory named gallery, which PlacedCheckTest writes into. remove_all is used because
        // an entry may be a directory with files in it.
        for (auto& e : std::filesystem::directory_iterator(dir / "screens"))
            if (e.path().stem() != "gallery") std::filesystem::remove_all(e.path());
        // Only the scene list is replaced and the other settings keep their values. The list has
        // to shrink along with the files, since a listed scene without a screen file is itself a
        // problem. The reading stream is a temporary, closed before the same file is opened for
        // writing below.
        nlohmann::json settings = nlohmann::json::parse(std::ifstream(dir / "engine.json"));
        settings["scenes"] = {"gallery"};
        std::ofstream(dir / "engine.json") << settings.dump();
    }
    ComponentRegistry kinds;
    TempAssets assets{"datacheck"};
    // Refers into assets, so it must stay declared after it: members are initialised in the order
    // they are declared.
    const std::filesystem::path& dir = assets.dir;
};

// The baseline for the tests that compare whole lists: the unbroken copy must yield no problem, or
// their expected lists would hold extra lines.
TEST_F(DataCheckTest, GameAssetsPass) {
    EXPECT_EQ(Run(), std::vector<std::string>{});
}

// Breaks four files of different sorts in a single run, so a check that stopped at the first bad
// file would miss at least one of the expectations below.
TEST_F(DataCheckTest, ReportsEveryBrokenFileWithItsEntry) {
    std::ofstream(dir / "texts" / "broken.json") << R"({"gallery.title": "again"})";
    std::ofstream(dir / "screens" / "other.json")
        << R"({"name": "other", "objects": [{"name": "A", "sprite": {"image": "gone.svg"}}]})";
    std::ofstream(dir / "art" / "bad.svg") << "not svg at all";
    // Replaces the whole settings file, leaving a frame rate of 0 as its only entry.
    std::ofstream(dir / "engine.json") << R"({"frameRate": 0})";
    auto problems = Run();
    // Both texts must occur in the same problem, so a file name in one line and an entry in
    // another do not count as a match. Further problems and their order are ignored.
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

// A component of an upper layer, as the board view will add.
struct Glow : Component {
    std::unique_ptr<Component> Clone() const override { return std::make_unique<Glow>(*this); }
};

// Runs the check twice over the same files, with one more kind registered in between. The first
// run reports both unknown keys, in the order of the objects, and the second reports only "shine",
// so the set of known keys comes from the registry passed in.
TEST_F(DataCheckTest, ReadsScreensWithTheKindsOfTheRegistryItIsGiven) {
    std::ofstream(dir / "screens" / "other.json") << R"({"name": "other", "objects": [
        {"name": "A", "glow": {}}, {"name": "B", "shine": {}}]})";
    const std::string other = (dir / "screens" / "other.json").string();
    const std::string shine = other + ": object \"B\": unknown key \"shine\"";
    const std::string glow = other + ": object \"A\": unknown key \"glow\"";
    EXPECT_EQ(Run(), (std::vector<std::string>{glow, shine}));
    // The reader accepts no keys inside "glow", which the empty object in the screen satisfies, so
    // adding the kind removes that problem without causing a new one.
    Registration added = kinds.Add("glow", [](SceneLoader&, const JsonReader& r, SceneObject& o) {
        r.ExpectKeys({});
        o.Add(std::make_unique<Glow>());
    });
    EXPECT_EQ(Run(), std::vector<std::string>{shine});
}

// One rename causes two problems. The scene list still names "gallery", now without a file, and
// showcase.json still calls itself "gallery" inside. The index in scenes[2] counts from zero, so
// it means the third scene listed.
TEST_F(DataCheckTest, ScreensMatchTheirFileNamesAndTheSceneList) {
    std::filesystem::rename(dir / "screens" / "gallery.json", dir / "screens" / "showcase.json");
    auto problems = Run();
    // Has to be an ASSERT, because the lines below index the first two problems and a shorter list
    // would be read past its end.
    ASSERT_EQ(problems.size(), 2u) << ::testing::PrintToString(problems);
    EXPECT_NE(problems[0].find("settings.scenes[2]: no screen file \"gallery.json\""), std::string::npos);
    EXPECT_NE(problems[1].find("differs from the file name"), std::string::npos);
}

// A small screen in place of the gallery's, naming operations from an object,
// a template and an animation event, and a controller declared over it.
const char* const kFixtureScreen = R"({"name": "gallery",
  "animations": {"Pop": {"length": 1, "events": [[1, "T.Popped"]]}},
  "templates": {"Row": {"name": "Row", "button": {"onClick": "T.Row"}}},
  "objects": [{"name": "Canvas", "children": [
    {"name": "Title", "text": {"text": "Hi"}},
    {"name": "Go", "button": {"onClick": "T.Go"}},
    {"name": "Volume", "slider": {"onChange": "T.Slide"}}]}]})";

// The target of the declaration's member pointers. The type of each member sets what the check
// demands at the path: a TextLabel or Slider member needs that component on the object, while a
// SceneObject member needs only the object. Op is empty because the check matches operations by
// name.
struct Fixture {
    SceneObject* canvas = nullptr;
    TextLabel* title = nullptr;
    Slider* volume = nullptr;
    void Op() {}
};

class DeclarationCheckTest : public DataCheckTest {
protected:
    DeclarationCheckTest() { KeepOnlyTheGallery(); }
    // The fixture's declaration on a screen, without the operations in `skip`.
    static ScreenBindings<Fixture> Declaration(const std::string& screen,
                                               const std::set<std::string>& skip = {}) {
        // The three paths and four operations below match kFixtureScreen exactly, so any reported
        // problem comes from what a test skips, adds or edits.
        ScreenBindings<Fixture> d("Fixture", screen);
        d.Bind("Canvas", &Fixture::canvas)
            .Bind("Canvas/Title", &Fixture::title)
            .Bind("Canvas/Volume", &Fixture::volume);
        // Each name is used once in the screen, from a different place: a button, a slider, a
        // template's button and an animation event. Skipping one therefore leaves exactly one
        // entry that names an undeclared operation.
        for (const char* op : {"T.Go", "T.Slide", "T.Row", "T.Popped"})
            if (!skip.count(op)) d.Operation(op, &Fixture::Op);
        d.CodeOperation("T.Later", &Fixture::Op);  // called from code only: not expected in data
        return d;
    }
    // Writes the screen with text replaced ({from, to}, ...) and runs the check with one declaration.
    std::vector<std::string> Check(const ScreenBindings<Fixture>& declaration,
                                   const std::vector<std::pair<std::string, std::string>>& edits = {}) {
        // Starts from the unedited text on each call and overwrites gallery.json, so the edits of
        // one case do not carry over into the next. Edits apply in order, each to the first match
        // only.
        std::string screen = kFixtureScreen;
        for (auto& [from, to] : edits) {
            size_t at = screen.find(from);
            // An edit whose text is not found fails the test, as otherwise the case would run on
            // an unchanged screen. The guard below is still needed, because EXPECT_NE does not
            // stop the function and replace throws when the position is npos.
            EXPECT_NE(at, std::string::npos) << from;
            if (at != std::string::npos) screen.replace(at, from.size(), to);
        }
        std::ofstream(dir / "screens" / "gallery.json") << screen;
        DataCheck check(dir, kinds);
        check.Declare(declaration);
        return check.Run();
    }
    // The start of a problem line: the full path of the file, then a colon and a space. The entry
    // and message follow it.
    std::string Screens(const std::string& file) const { return (dir / "screens" / file).string() + ": "; }
};

// The declaration also holds T.Later, which the screen does not name, so passing here shows that a
// CodeOperation is exempt from the rule that data must name each operation.
TEST_F(DeclarationCheckTest, ADeclarationThatFitsItsScreenPasses) {
    EXPECT_EQ(Check(Declaration("gallery")), std::vector<std::string>{});
}

// Compares whole lists, so a missing, extra or reordered problem fails a case as much as a wrong
// message does.
TEST_F(DeclarationCheckTest, NamesEachProblemWithFileAndEntry) {
    const std::string g = Screens("gallery.json");
    struct Case {
        const char* what;
        ScreenBindings<Fixture> declaration;
        std::vector<std::pair<std::string, std::string>> edits;
        std::vector<std::string> problems;
    };
    // Takes the declaration by value, lets the lambda change that copy and returns it, so a
    // changed declaration can be written inline in the table.
    auto with = [](ScreenBindings<Fixture> d, auto&& change) {
        change(d);
        return d;
    };
    // Changing T.Go to T.Stop in the button gives two problems: T.Go is declared but no longer
    // named, and T.Stop is named but not declared. In an entry such as events[0][1], the first
    // index picks the event and the second its operation, after the time. The case with
    // Explosion.Destroy expects an empty list, because that name needs no declaration.
    const Case cases[] = {
        {"a bound path that no screen has",
         with(Declaration("gallery"), [](auto& d) { d.Bind("Canvas/Gone", &Fixture::title); }),
         {},
         {g + "object \"Canvas/Gone\": no such object in screen \"gallery\"; Fixture binds it as TextLabel"}},
        {"a binding of the wrong component type",
         with(Declaration("gallery"), [](auto& d) { d.Bind("Canvas/Title", &Fixture::volume); }),
         {},
         {g + "object \"Canvas/Title\": has no Slider (it has TextLabel); Fixture binds it as Slider"}},
        {"a bound object moved away in the data",
         Declaration("gallery"),
         {{"\"name\": \"Volume\"", "\"name\": \"Loudness\""}},
         {g + "object \"Canvas/Volume\": no such object in screen \"gallery\"; Fixture binds it as Slider"}},
        {"a button naming an operation no code registers",
         Declaration("gallery"),
         {{"\"onClick\": \"T.Go\"", "\"onClick\": \"T.Stop\""}},
         {g + "operation \"T.Go\": Fixture declares it as named in data, but no screen names it",
          g + "object \"Canvas/Go\".button.onClick: names the operation \"T.Stop\", which no screen "
              "controller "
              "declares"}},
        {"an animation event naming an undeclared operation",
         Declaration("gallery", {"T.Popped"}),
         {},
         {g + "animation \"Pop\".events[0][1]: names the operation \"T.Popped\", which no screen controller "
              "declares"}},
        {"an animation event naming one of the animator's own hooks",
         Declaration("gallery", {"T.Popped"}),
         {{"\"T.Popped\"", "\"Explosion.Destroy\""}},
         {}},
        {"a template naming an undeclared operation",
         Declaration("gallery", {"T.Row"}),
         {},
         {g + "template \"Row\".button.onClick: names the operation \"T.Row\", which no screen controller "
              "declares"}},
        {"a declared operation that no screen names",
         with(Declaration("gallery"), [](auto& d) { d.Operation("T.Ghost", &Fixture::Op); }),
         {},
         {g + "operation \"T.Ghost\": Fixture declares it as named in data, but no screen names it"}},
        {"a declaration on a screen that does not exist",
         Declaration("nowhere"),
         {},
         {Screens("nowhere.json") +
          "screen \"nowhere\": Fixture binds objects in it, but no such screen loaded"}},
    };
    for (const Case& c : cases) EXPECT_EQ(Check(c.declaration, c.edits), c.problems) << c.what;
}

// Mixes a missing binding and two undeclared operations over two screens, one of which is not in
// the scene list and is checked all the same. The expected order is the binding first, then the
// operations, with gallery.json before other.json.
TEST_F(DeclarationCheckTest, ReportsEveryProblemNotOnlyTheFirst) {
    std::ofstream(dir / "screens" / "other.json")
        << R"({"name": "other", "objects": [{"name": "B", "button": {"onClick": "Other.Go"}}]})";
    ScreenBindings<Fixture> d = Declaration("gallery", {"T.Slide"});
    d.Bind("Canvas/Missing", &Fixture::canvas);
    auto problems = Check(d);
    EXPECT_EQ(
        problems,
        (std::vector<std::string>{
            Screens("gallery.json") + "object \"Canvas/Missing\": no such object in screen \"gallery\"; "
                                      "Fixture binds it as SceneObject",
            Screens("gallery.json") + "object \"Canvas/Volume\".slider.onChange: names the operation "
                                      "\"T.Slide\", which no screen controller declares",
            Screens("other.json") + "object \"B\".button.onClick: names the operation \"Other.Go\", which no "
                                    "screen controller declares"}));
}

// A screen of two files whose buttons come from prefabs: "Go" is the game's
// Button prefab with its operation set in the listed file, and the "Alarm"
// prefab's own "Ring" button names one, placed three times, once with the
// operation overridden and a "Bell" prefab added as a new child.
const std::map<std::string, std::string> kPlacedFiles = {
    {"screens/gallery.json", R"({"name": "gallery", "files": ["gallery/panel.json"],
        "objects": [{"name": "Canvas", "children": [{"name": "Title", "text": {"text": "Hi"}}]}]})"},
    {"screens/gallery/panel.json", R"({"parent": "Canvas", "objects": [{"name": "Panel", "children": [
        {"prefab": "Button", "name": "Go", "button": {"onClick": "T.Go"}},
        {"prefab": "Alarm"},
        {"prefab": "Alarm", "name": "Loud", "children": [
            {"name": "Ring", "button": {"onClick": "T.Loud"}}, {"prefab": "Bell"}]},
        {"prefab": "Alarm", "name": "Soft"}]}]})"},
    {"prefabs/Bell.json", R"({"button": {"onClick": "T.Bell"}})"},
    {"prefabs/Alarm.json",
     R"({"children": [{"prefab": "Button", "name": "Ring", "button": {"onClick": "T.Ring"}}]})"}};

// goLabel and ring are bound in every Declaration of PlacedCheckTest. volume is left for the case
// that binds a Slider where there is none.
struct Placed {
    TextLabel* goLabel = nullptr;
    SceneObject* ring = nullptr;
    Slider* volume = nullptr;
    void Op() {}
};

class PlacedCheckTest : public DataCheckTest {
protected:
    PlacedCheckTest() {
        KeepOnlyTheGallery();
        // An ofstream creates files but not directories, so screens/gallery and prefabs must
        // already exist in the copied assets. The existing gallery.json is overwritten.
        for (auto& [name, text] : kPlacedFiles) std::ofstream(dir / name) << text;
    }
    // A declaration of every operation but those in `skip`, binding paths
    // that only the prefabs make.
    static ScreenBindings<Placed> Declaration(const std::set<std::string>& skip = {}) {
        ScreenBindings<Placed> d("Placed", "gallery");
        // Neither path is spelled out in the listed file: Label comes from inside the Button
        // prefab, and Ring under Soft from inside Alarm. Both resolve only if prefabs are expanded
        // before bindings are looked up.
        d.Bind("Canvas/Panel/Go/Label", &Placed::goLabel).Bind("Canvas/Panel/Soft/Ring", &Placed::ring);
        for (const char* op : {"T.Go", "T.Ring", "T.Loud", "T.Bell"})
            if (!skip.count(op)) d.Operation(op, &Placed::Op);
        return d;
    }
    std::vector<std::string> Check(const ScreenBindings<Placed>& declaration) {
        DataCheck check(dir, kinds);
        check.Declare(declaration);
        return check.Run();
    }
    std::string File(const std::string& name) const { return (dir / name).string() + ": "; }
};

// Tests the same declaration in two ways: the check finds nothing wrong with it, and an engine
// that loads the same files can fill the members from it.
TEST_F(PlacedCheckTest, BindingsToPathsThatOnlyPrefabsMakeResolve) {
    EXPECT_EQ(Check(Declaration()), std::vector<std::string>{});
    Engine engine(EngineSettings{}, dir, EngineServices{});
    engine.LoadScene("gallery");
    Placed placed;
    // The scene has to be loaded first, since Resolve looks up the bound paths among the engine's
    // objects and stores the results in placed.
    Declaration().Resolve(engine, placed);
    ASSERT_NE(placed.goLabel, nullptr);
    EXPECT_EQ(placed.goLabel->Owner().name, "Label");
    EXPECT_EQ(placed.ring, engine.Find("Canvas/Panel/Soft/Ring"));
}

TEST_F(PlacedCheckTest, NamesTheFileAndEntryThatWriteEachProblem) {
    const std::string panel = File("screens/gallery/panel.json");
    // The shared tail of the messages. It begins with the quote that closes the operation's name,
    // which is why the expected texts below break off right after names such as T.Go.
    const std::string undeclared = "\", which no screen controller declares";
    struct Case {
        const char* what;
        ScreenBindings<Placed> declaration;
        std::vector<std::string> problems;
    };
    // Takes a pointer to a member of any type, and that type decides which component the check
    // looks for on Canvas/Panel/Go.
    auto binding = [](auto member) {
        ScreenBindings<Placed> d = Declaration();
        d.Bind("Canvas/Panel/Go", member);
        return d;
    };
    // With T.Ring skipped, two of the three Alarm placements still use the prefab's own operation,
    // as Loud overrides it. Still one problem is expected, with the path starting at the prefab,
    // Alarm/Ring, and not at the Canvas. The Loud override is written by the placement, so it is
    // reported under panel.json with the full path in the screen.
    const Case cases[] = {
        {"an operation that a listed file sets on a button placed from a prefab",
         Declaration({"T.Go"}),
         {panel + "object \"Canvas/Panel/Go\".button.onClick: names the operation \"T.Go" + undeclared}},
        {"an operation that a prefab's own button names, once however often it is placed",
         Declaration({"T.Ring"}),
         {File("prefabs/Alarm.json") + "object \"Alarm/Ring\".button.onClick: names the operation \"T.Ring" +
          undeclared}},
        {"an operation that a placement writes over the prefab's",
         Declaration({"T.Loud"}),
         {panel + "object \"Canvas/Panel/Loud/Ring\".button.onClick: names the operation \"T.Loud" +
          undeclared}},
        {"an operation of a prefab that a placement adds as a new child",
         Declaration({"T.Bell"}),
         {File("prefabs/Bell.json") + "object \"Bell\".button.onClick: names the operation \"T.Bell" +
          undeclared}},
        {"a binding of the wrong type to an object of a listed file",
         binding(&Placed::volume),
         {panel + "object \"Canvas/Panel/Go\": has no Slider (it has SpriteRenderer, Button); Placed binds "
                  "it as Slider"}},
    };
    for (const Case& c : cases) EXPECT_EQ(Check(c.declaration), c.problems) << c.what;
}

}  // namespace
}  // namespace turfswap::test
