// Screens made of several files and of prefabs: a prefab placed with
// overrides lands where it should, the gallery's files give the objects the
// gallery code finds by path, every kind of bad file or prefab fails with the
// file and the entry, and the data check's collecting mode reports every bad
// entry of a screen, not only the first.
#include "tests/platform/engine/EngineTestSupport.h"

#include "platform/engine/DataCheck.h"
#include "platform/engine/DataError.h"
#include "platform/engine/SpriteRenderer.h"
#include "platform/engine/TextLabel.h"

#include <fstream>
#include <map>

namespace turfswap::test {
namespace {

// A throw-away assets folder: screens/ and prefabs/ filled from a map of
// relative file names to their text.
class ScreenFiles {
public:
    // Wipes the folder first, so nothing a crashed run left behind can slip into a test. The
    // process id keeps test processes running side by side apart, but objects in one process all
    // get the same folder: only one may be alive at a time, since a second would delete the first
    // one's files.
    explicit ScreenFiles(const std::map<std::string, std::string>& files)
        : dir(std::filesystem::temp_directory_path() /
              ("turfswap_screenfiles_" + std::to_string(::getpid()))) {
        std::filesystem::remove_all(dir);
        for (auto& [name, text] : files) {
            // An ofstream does not create folders, so the parent of each file is made first.
            // prefabs/ therefore exists only when the map lists a file in it.
            std::filesystem::create_directories((dir / name).parent_path());
            // The stream is a temporary that is flushed and closed at the end of this statement,
            // so the text is on disk before a loader opens the file.
            std::ofstream(dir / name) << text;
        }
    }
    ~ScreenFiles() { std::filesystem::remove_all(dir); }
    // Gives the full path in the form the tests compare with DataError::File(), so expected files
    // can be written relative to the folder, such as "screens/main.json".
    std::string Path(const std::string& name) const { return (dir / name).string(); }
    const std::filesystem::path dir;
};

// Holds what every loader of these tests is built from. A test that needs texts fills the table
// before it calls Loader(), as the gallery test does.
class ScreenFilesTest : public ::testing::Test {
protected:
    // Starts at screens/main.json, so every file map has to contain that name. In the normal mode
    // a DataError passes through to the caller; after CollectProblems() the scene comes back and
    // the errors wait in loader.Problems().
    std::unique_ptr<Scene> Load(const ScreenFiles& files, SceneLoader& loader) {
        return loader.LoadFile(files.dir / "screens" / "main.json");
    }
    // Only the art comes from the real assets, which is why the test screens can name images such
    // as "panel.svg". The loader is not told about the throw-away folder: the path given to
    // LoadFile is its only way to that folder's prefabs and further screen files.
    SceneLoader Loader() { return SceneLoader(settings, texts, AssetsDir() / "art"); }
    EngineSettings settings;
    TextTable texts;
};

// Lists an object and all its descendants depth first, a parent before its children and siblings
// in their stored order. The caller supplies the path of the starting object, as the function
// reads names only from the children. Comparing the result with a list thus checks names, nesting
// and sibling order at once.
std::vector<std::string> PathsBelow(const SceneObject& o, const std::string& path) {
    std::vector<std::string> out{path};
    for (auto& child : o.Children()) {
        auto below = PathsBelow(*child, path + "/" + child->name);
        out.insert(out.end(), below.begin(), below.end());
    }
    return out;
}

// Follows values through three layers: Counter gives start 0 and step 1, Badge changes start to 3,
// and the screen changes step to 5, so Score ends with 3 and 5. Each layer replaces only the keys
// it names, and children are matched to the prefab's children by name.
TEST_F(ScreenFilesTest, PrefabOverridesMergeOntoTheTreeOfPrefabs) {
    // The screen places Badge twice, first with overrides and then bare. The order matters: the
    // bare one, built second, would show any change the first placement made to the shared prefab.
    ScreenFiles files({
        {"prefabs/Counter.json", R"({"name": "Counter",
            "rect": {"anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1], "size": [100, 40]},
            "sprite": {"image": "panel.svg", "color": "#102030"}, "values": {"start": 0, "step": 1},
            "children": [{"name": "Label", "text": {"text": "0", "size": 20}},
                         {"name": "Icon", "sprite": {"image": "star.svg"}}]})"},
        {"prefabs/Badge.json", R"({"prefab": "Counter", "name": "Badge", "values": {"start": 3}})"},
        {"screens/main.json",
         R"({"name": "main", "objects": [{"name": "Canvas", "space": "canvas", "children": [
            {"prefab": "Badge", "name": "Score", "rect": {"position": [10, -20]}, "values": {"step": 5},
             "sprite": {"color": "#FF0000"},
             "children": [{"name": "Label", "text": {"text": "Score"}}, {"name": "Icon", "sprite": null},
                          {"name": "Extra"}]},
            {"prefab": "Badge"}]}]})"},
    });
    SceneLoader loader = Loader();
    auto scene = Load(files, loader);
    SceneObject* score = scene->Find("Canvas/Score");
    ASSERT_NE(score, nullptr);
    // The rect is optional and is dereferenced below, so a missing one has to end the test here.
    ASSERT_TRUE(score->rect);
    EXPECT_EQ(score->rect->pivot, (Vec2{0, 1}));         // from the prefab
    EXPECT_EQ(score->rect->position, (Vec2{10, -20}));   // overridden
    EXPECT_EQ(score->rect->sizeDelta, (Vec2{100, 40}));  // from the prefab, beside the override
    EXPECT_EQ(score->values, (nlohmann::json{{"start", 3}, {"step", 5}}));  // Badge's, then the screen's
    // The image is Counter's although the screen has a "sprite" entry too: that entry names only
    // the colour, so the merge goes down into the component instead of replacing it whole.
    EXPECT_EQ(score->Get<SpriteRenderer>()->image, "panel.svg");
    // ToHex writes the alpha as well, so "#FF0000" from the file comes back with FF, fully opaque,
    // at the end.
    EXPECT_EQ(score->Get<SpriteRenderer>()->color.ToHex(), "#FF0000FF");
    // Label and Icon are overrides of children the prefab already has, so they keep their places
    // and are not added a second time. Extra matches no child of the prefab and is appended after
    // them.
    EXPECT_EQ(PathsBelow(*score, "Canvas/Score"),
              (std::vector<std::string>{"Canvas/Score", "Canvas/Score/Label", "Canvas/Score/Icon",
                                        "Canvas/Score/Extra"}));
    EXPECT_EQ(scene->Find("Canvas/Score/Label")->Get<TextLabel>()->text, "Score");
    // The screen's Label entry sets only the text; size 20 still comes from Counter.
    EXPECT_EQ(scene->Find("Canvas/Score/Label")->Get<TextLabel>()->fontSize, 20);
    EXPECT_EQ(scene->Find("Canvas/Score/Icon")->Get<SpriteRenderer>(), nullptr);  // null removed it
    // A second placement without overrides is the prefab as it is, under its own name.
    SceneObject* plain = scene->Find("Canvas/Badge");
    // Found as "Canvas/Badge" because a placement without a name takes the prefab's, here the one
    // Badge sets over Counter's.
    ASSERT_NE(plain, nullptr);
    // The number's text sits on the Label child; the root of the prefab has no label of its own.
    EXPECT_EQ(plain->Get<TextLabel>(), nullptr);
    EXPECT_EQ(scene->Find("Canvas/Badge/Label")->Get<TextLabel>()->text, "0");
    EXPECT_EQ(scene->Find("Canvas/Badge/Icon")->Get<SpriteRenderer>()->image, "star.svg");
    // Neither prefab sets a position, so it is zero. Score's 10, -20 showing up here would mean
    // that the first placement had changed the prefab.
    EXPECT_EQ(plain->rect->position, (Vec2{0, 0}));
}

// The two listed files depend on each other's content: menu.json hangs its objects under the
// Canvas that hud.json makes, and both its Menu object and its Row template play the Pulse clip
// that only hud.json defines.
TEST_F(ScreenFilesTest, ListedFilesShareClipsAndTemplatesAndNestUnderAParent) {
    // Entries of "files" are relative to the screens folder, not to the file that lists them by
    // some other root: "main/hud.json" is screens/main/hud.json. Hud is listed first, so Canvas
    // exists when menu.json names it as its parent.
    ScreenFiles files({
        {"screens/main.json", R"({"name": "main", "camera": {"size": 4},
            "files": ["main/hud.json", "main/menu.json"]})"},
        {"screens/main/hud.json", R"({"objects": [{"name": "Canvas", "space": "canvas",
            "children": [{"name": "Top"}]}],
            "animations": {"Pulse": {"length": 1, "tracks": [{"property": "scale", "keys": [[0, [1, 1]]]}]}}})"},
        {"screens/main/menu.json", R"({"parent": "Canvas",
            "templates": {"Row": {"name": "Row", "animator": {"default": "Pulse"}}},
            "objects": [{"name": "Menu", "animator": {"default": "Pulse"}}]})"},
    });
    SceneLoader loader = Loader();
    auto scene = Load(files, loader);
    EXPECT_EQ(scene->name, "main");
    // The camera is set in main.json itself, which has no objects: its own settings hold beside
    // those of the files it lists.
    EXPECT_EQ(scene->camera.orthographicSize, 4);
    // Menu comes after Top, as objects of a later file are appended to the children the parent
    // already has.
    EXPECT_EQ(PathsBelow(*scene->Find("Canvas"), "Canvas"),
              (std::vector<std::string>{"Canvas", "Canvas/Top", "Canvas/Menu"}));
    EXPECT_TRUE(scene->HasTemplate("Row"));
    ASSERT_NE(scene->Clip("Pulse"), nullptr);
}

// Loads the real gallery files from the assets folder instead of a throw-away one, so renaming,
// moving or reordering an object in them fails here until the list below is changed to match.
TEST_F(ScreenFilesTest, GalleryFilesKeepEveryObjectPath) {
    // Filled before Loader() is called, so that the loader is built with the gallery's texts
    // already in the table.
    texts.LoadFolder(AssetsDir() / "texts");
    SceneLoader loader = Loader();
    auto scene = loader.LoadFile(AssetsDir() / "screens" / "gallery.json");
    std::vector<std::string> paths;
    // Starts from the children of the root, because the root is not part of a path: "World" and
    // "Canvas" are the first steps of every path below.
    for (auto& top : scene->Root().Children()) {
        auto below = PathsBelow(*top, top->name);
        paths.insert(paths.end(), below.begin(), below.end());
    }
    // In depth-first order, as PathsBelow gives it. The vectors are compared element by element,
    // so two swapped siblings fail just like a missing object.
    const std::vector<std::string> expected = {"World",
                                               "World/Board",
                                               "World/Layers",
                                               "World/Layers/Back",
                                               "World/Layers/Middle",
                                               "World/Layers/Front",
                                               "World/MaskWindow",
                                               "World/MaskWindow/Bar",
                                               "World/Orbit",
                                               "World/Orbit/Comet",
                                               "World/Orbit/Sparks",
                                               "Canvas",
                                               "Canvas/Title",
                                               "Canvas/Rule",
                                               "Canvas/Status",
                                               "Canvas/Panel",
                                               "Canvas/Panel/ClickButton",
                                               "Canvas/Panel/ClickButton/Label",
                                               "Canvas/Panel/ClickCount",
                                               "Canvas/Panel/DisabledButton",
                                               "Canvas/Panel/DisabledButton/Label",
                                               "Canvas/Panel/Volume",
                                               "Canvas/Panel/Volume/Fill",
                                               "Canvas/Panel/Volume/Handle",
                                               "Canvas/Panel/SliderValue",
                                               "Canvas/Panel/NameInput",
                                               "Canvas/Panel/NameInput/Text",
                                               "Canvas/Panel/Echo",
                                               "Canvas/Panel/Colors",
                                               "Canvas/Panel/Colors/Label",
                                               "Canvas/Panel/Choice",
                                               "Canvas/Panel/Choice/Label",
                                               "Canvas/Panel/List",
                                               "Canvas/Panel/List/Content",
                                               "Canvas/Panel/BounceButton",
                                               "Canvas/Panel/BounceButton/Label",
                                               "Canvas/Panel/Star",
                                               "Canvas/Panel/Star/Sparkle",
                                               "Canvas/Panel/BounceCount",
                                               "Canvas/Panel/Umlauts"};
    EXPECT_EQ(paths, expected);
    // Templates and clips are not objects in the tree, so the path list cannot show them missing;
    // they are looked up by name.
    for (const char* name : {"Tile", "Block", "Row"}) EXPECT_TRUE(scene->HasTemplate(name)) << name;
    for (const char* name : {"Breathe", "StarIdle", "StarBounce"})
        EXPECT_NE(scene->Clip(name), nullptr) << name;
}

// Each case holds one mistake and the place it must be reported at. The file is the one holding
// the mistake, not the one loaded: with a bad child inside prefabs/Card.json, the error names that
// prefab although main.json only places Card. An entry without a name of its own is called after
// its prefab, which gives "Card/Gone". In the Ping and Pong case main.json places Ping, Ping
// places Pong and Pong places Ping again, so the circle is found in Pong.json.
TEST_F(ScreenFilesTest, NamesTheFileAndEntryOfEveryBadFileOrPrefab) {
    // Shared by the cases about clashes between files. As a.json is listed first, its entry counts
    // as the first and the one in b.json is reported.
    const std::string twoFiles = R"({"name": "main", "files": ["main/a.json", "main/b.json"]})";
    struct Case {
        std::map<std::string, std::string> files;
        // The file is relative to the throw-away folder and the entry must match exactly, while
        // the message is only a part that has to occur, so the rest of the wording may change.
        std::string file, entry, message;
    } cases[] = {
        {{{"screens/main.json", R"({"name": "main", "objects": [{"name": "A", "sprit": {}}]})"}},
         "screens/main.json",
         "object \"A\"",
         "unknown key \"sprit\""},
        {{{"screens/main.json",
           R"({"name": "main", "objects": [{"name": "A", "children": [{"prefab": "Nope", "name": "X"}]}]})"}},
         "screens/main.json",
         "object \"A/X\".prefab",
         "no prefab named \"Nope\""},
        {{{"screens/main.json", R"({"name": "main", "objects": [{"prefab": "Card"}]})"},
          {"prefabs/Card.json", R"({"name": "Card", "children": [{"prefab": "Gone"}]})"}},
         "prefabs/Card.json",
         "object \"Card/Gone\".prefab",
         "no prefab named \"Gone\""},
        {{{"screens/main.json", R"({"name": "main", "objects": [{"prefab": "Ping", "name": "P"}]})"},
          {"prefabs/Ping.json", R"({"name": "Ping", "children": [{"prefab": "Pong"}]})"},
          {"prefabs/Pong.json", R"({"name": "Pong", "children": [{"prefab": "Ping"}]})"}},
         "prefabs/Pong.json",
         "object \"Pong/Ping\".prefab",
         "\"Ping\" places itself: Ping -> Pong -> Ping"},
        {{{"screens/main.json", R"({"name": "main", "objects": [{"prefab": "Card"}]})"},
          {"prefabs/Card.json", R"({"name": "Kard"})"}},
         "prefabs/Card.json",
         "prefab.name",
         "differs from the file name \"Card\""},
        {{{"screens/main.json",
           R"({"name": "main", "objects": [{"prefab": "Card", "children": [{"size": 1}]}]})"},
          {"prefabs/Card.json", R"({"name": "Card"})"}},
         "screens/main.json",
         "object \"Card\".children[0]",
         "needs a \"name\""},
        {{{"screens/main.json", twoFiles},
          {"screens/main/a.json", R"({"objects": [{"name": "Hud"}]})"},
          {"screens/main/b.json", R"({"objects": [{"name": "Menu"}, {"name": "Hud"}]})"}},
         "screens/main/b.json",
         "objects[1]",
         "a second top-level object named \"Hud\" (the first is in "},
        {{{"screens/main.json", twoFiles},
          {"screens/main/a.json", R"({"objects": [{"name": "Canvas", "children": [{"name": "Menu"}]}]})"},
          {"screens/main/b.json", R"({"parent": "Canvas", "objects": [{"name": "Menu"}]})"}},
         "screens/main/b.json",
         "objects[0]",
         "a second object named \"Menu\" under \"Canvas\" (the first is in "},
        {{{"screens/main.json", twoFiles},
          {"screens/main/a.json", R"({"objects": [], "templates": {"Row": {"name": "Row"}}})"},
          {"screens/main/b.json", R"({"objects": [], "templates": {"Row": {"name": "Row"}}})"}},
         "screens/main/b.json",
         "template \"Row\"",
         "a second template named \"Row\" (the first is in "},
        {{{"screens/main.json", twoFiles},
          {"screens/main/a.json", R"({"objects": []})"},
          {"screens/main/b.json", R"({"parent": "Canvas", "objects": []})"}},
         "screens/main/b.json",
         "screen.parent",
         "no object at path \"Canvas\""},
        {{{"screens/main.json", R"({"name": "main", "files": ["main/gone.json"]})"}},
         "screens/main.json",
         "screen.files[0]",
         "no screen file \"main/gone.json\""},
        {{{"screens/main.json", R"({"name": "main", "files": "main/a.json"})"}},
         "screens/main.json",
         "screen.files",
         "must be a list of screen files"},
        {{{"screens/main.json", R"({"name": "main", "files": ["../prefabs/Card.json"]})"}},
         "screens/main.json",
         "screen.files[0]",
         "inside the screens folder"},
    };
    for (auto& c : cases) {
        // Made anew for each case and removed at the end of the pass, before the next case fills
        // the same folder. The loader is new as well, so no prefab or name carries over from one
        // case to the next.
        ScreenFiles files(c.files);
        SceneLoader loader = Loader();
        try {
            Load(files, loader);
            // Reached only if the load did not throw. The failure does not end the test, so the
            // remaining cases still run.
            ADD_FAILURE() << "loaded: " << c.entry;
        } catch (const DataError& e) {
            EXPECT_EQ(e.File(), files.Path(c.file)) << e.what();
            EXPECT_EQ(e.Entry(), c.entry) << e.what();
            EXPECT_NE(e.Message().find(c.message), std::string::npos) << e.what();
            // For clashes the message must also name the file with the first entry. Its path
            // depends on the temporary folder and cannot stand in the table, so it is checked
            // here; in all these cases it is a.json.
            if (c.message.find("the first is in") != std::string::npos) {
                EXPECT_NE(e.Message().find(files.Path("screens/main/a.json")), std::string::npos) << e.what();
            }
        }
    }
}

// Loads two files with eight mistakes and checks three things: that all are listed in a fixed
// order, that the scene still holds what was usable, and that a loader in the normal mode stops at
// the first.
TEST_F(ScreenFilesTest, CollectingReportsEveryBadEntryAndKeepsTheGoodOnes) {
    ScreenFiles files({
        {"screens/main.json", R"({"name": "main", "files": ["main/more.json"], "objects": [
            {"name": "A", "sprite": {"color": "red"}, "colr": 1, "colour": 2},
            {"name": "B", "children": [{"name": "C", "sprit": {}}, {"prefab": "Nope"}, {"name": "D"}]},
            {"name": "E", "animator": {"default": "Spin"}}]})"},
        {"screens/main/more.json",
         R"({"objects": [{"name": "F", "rect": {"follow": "Gone"}}, {"name": "A"}]})"},
    });
    const std::string main = files.Path("screens/main.json"), more = files.Path("screens/main/more.json");
    // Sorted as the loader reports them. Mistakes inside the objects come first, file by file;
    // names that point at something else, the clip "Spin" and the follow path "Gone", come last,
    // after the duplicate in more.json, because their targets may be in any file. The JSON library
    // keeps keys sorted, so "colour" is reported before "colr" although the file has them the
    // other way round.
    const std::vector<std::tuple<std::string, std::string, std::string>> expected = {
        {main, "object \"A\"", "unknown key \"colour\""},
        {main, "object \"A\"", "unknown key \"colr\""},
        {main, "object \"A\".sprite.color", "is not a colour"},
        {main, "object \"B/C\"", "unknown key \"sprit\""},
        {main, "object \"B/Nope\".prefab", "no prefab named \"Nope\""},
        {more, "objects[1]", "a second top-level object named \"A\""},
        {main, "object \"E\".animator.default", "no animation clip named \"Spin\""},
        {more, "object \"F\".rect.follow", "no object at path \"Gone\""},
    };
    SceneLoader loader = Loader();
    // Has to come before the load: it is what makes the loader note a problem and go on instead of
    // throwing.
    loader.CollectProblems();
    auto scene = Load(files, loader);
    const auto& problems = loader.Problems();
    // A wrong count ends the test, since the loop below indexes both lists with the same i. The
    // lambda joins the messages of all problems and runs only on failure, so the output shows
    // which one is extra or absent.
    ASSERT_EQ(problems.size(), expected.size()) << [&] {
        std::string all;
        for (auto& p : problems) all += std::string(p.what()) + "\n";
        return all;
    }();
    // File and entry must be equal; of the message only the given part has to occur.
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(problems[i].File(), std::get<0>(expected[i])) << problems[i].what();
        EXPECT_EQ(problems[i].Entry(), std::get<1>(expected[i])) << problems[i].what();
        EXPECT_NE(problems[i].Message().find(std::get<2>(expected[i])), std::string::npos)
            << problems[i].what();
    }
    // The good entries are there; the bad ones are left out.
    EXPECT_EQ(PathsBelow(*scene->Find("B"), "B"), (std::vector<std::string>{"B", "B/C", "B/D"}));
    // The unreadable colour costs A its whole sprite, but the object stays. In the same way C
    // keeps its place despite an unknown key, while the child with the unknown prefab is left out,
    // as there is nothing to build it from.
    EXPECT_EQ(scene->Find("A")->Get<SpriteRenderer>(), nullptr);
    // F survives although the path it follows does not exist: a reference that leads nowhere is
    // reported without dropping its object.
    EXPECT_NE(scene->Find("F"), nullptr);
    // Without collecting, the first problem ends the load.
    SceneLoader strict = Loader();
    try {
        Load(files, strict);
        ADD_FAILURE() << "loaded";
    } catch (const DataError& e) {
        // The same entry as the first collected problem, so both modes meet the mistakes in the
        // same order. A has two unknown keys, and the message check leaves open which one is
        // named.
        EXPECT_EQ(e.Entry(), std::get<1>(expected[0]));
        EXPECT_NE(e.Message().find("unknown key"), std::string::npos) << e.what();
    }
}

// Text that is not valid JSON has no entries to go through, so the whole file counts as one
// problem, placed by line instead of by object.
TEST_F(ScreenFilesTest, CollectingTurnsAnUnreadableFileIntoOneProblem) {
    ScreenFiles files(std::map<std::string, std::string>{
        {"screens/main.json", "{\"name\": \"main\",\n  \"objects\": [}\n"}});
    SceneLoader loader = Loader();
    loader.CollectProblems();
    auto scene = Load(files, loader);
    // Ends the test unless there is exactly one problem, as the next line reads the first element.
    ASSERT_EQ(loader.Problems().size(), 1u);
    EXPECT_EQ(loader.Problems()[0].Entry().rfind("line 2", 0), 0u) << loader.Problems()[0].what();
    // The load still returns a scene with a root, just without objects, so a caller that collects
    // need not expect a null scene.
    EXPECT_TRUE(scene->Root().Children().empty());
}

// Runs the whole data check over an assets folder with one broken screen added. Because the
// complete list is compared, the test also fails if any other file in that folder gives a problem.
TEST(ScreenFilesDataCheck, ReportsEveryBadEntryOfAScreenAndAPrefabNoFileDefines) {
    TempAssets assets("screenfiles_check");
    // Written and closed within this statement, before the check reads the folder. Button is a
    // prefab that does exist, so B gives only its colour problem, which also shows that values
    // laid over a prefab are checked.
    std::ofstream(assets.dir / "screens" / "broken.json") << R"({"name": "broken", "objects": [
        {"name": "A", "children": [{"prefab": "Missing", "name": "Play"}]},
        {"prefab": "Button", "name": "B", "sprite": {"color": "blue"}}]})";
    ComponentRegistry kinds;
    kinds.AddEngineKinds();
    AddUpperKindStandIns(kinds);
    DataCheck check(assets.dir, kinds);
    auto problems = check.Run();
    const std::string broken = (assets.dir / "screens" / "broken.json").string();
    // Unlike the loader tests, this pins the full text in the form file, entry, message. For an
    // unknown prefab the message ends with the path where its file was looked for.
    EXPECT_EQ(problems, (std::vector<std::string>{
                            broken + ": object \"A/Play\".prefab: no prefab named \"Missing\" (no file " +
                                (assets.dir / "prefabs" / "Missing.json").string() + ")",
                            broken + ": object \"B\".sprite.color: \"blue\" is not a colour \"#RRGGBB\" or "
                                     "\"#RRGGBBAA\""}));
}

}  // namespace
}  // namespace turfswap::test
