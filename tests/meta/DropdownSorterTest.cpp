// A drop-down with a sorter beside it opens its list on the "Effects" layer at
// the sorter's order, whatever its own data says, and a sorter with no
// drop-down on its object is refused with the file and the entry.
#include "meta/DropdownSorter.h"
#include "platform/engine/DataError.h"
#include "platform/engine/Dropdown.h"
#include "platform/engine/SceneLoader.h"
#include "platform/engine/SpriteRenderer.h"
#include "platform/engine/TextLabel.h"
#include "tests/meta/StartFixture.h"

namespace turfswap::test {
namespace {

class DropdownSorterTest : public StartFixture {
protected:
    void Load(const std::string& component) {
        const std::string screen =
            R"({"name": "sorted", "objects": [{"name": "C", "space": "canvas", "children": [
                {"name": "Pick", "rect": {"size": [200, 50]}, "sprite": {"layer": "UI", "order": 4},
                 "dropdown": {"options": ["A", "B"], "layer": "UI", "order": 5}, )" +
            component + R"(, "children": [{"name": "Label", "text": {"text": ""}}]}]}]})";
        SceneLoader loader(engine->Settings(), engine->Texts(), engine->Components(), Assets() / "art");
        engine->SetScene(loader.Load(nlohmann::json::parse(screen), "sorted.json"));
    }
};

TEST_F(DropdownSorterTest, TheListOpensOnTheEffectsLayerAtTheSortersOrder) {
    Load(R"("dropdownSorter": {"order": 3100})");
    Step();
    Click("C/Pick");
    SceneObject* list = engine->Find("C/Pick/List");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->Get<SpriteRenderer>()->layer, DropdownSorter::kLayer);
    EXPECT_EQ(list->Get<SpriteRenderer>()->order, 3100);
    TextLabel* option = engine->Find("C/Pick/List/Item1")->Get<TextLabel>();
    EXPECT_EQ(option->layer, DropdownSorter::kLayer);
    EXPECT_EQ(option->order, 3101) << "the options' texts one above the list";

    // The next list too, after code set the drop-down elsewhere.
    Click("C/Pick");
    engine->Find("C/Pick")->Get<Dropdown>()->listOrder = 1;
    Step();
    Click("C/Pick");
    EXPECT_EQ(engine->Find("C/Pick/List")->Get<SpriteRenderer>()->order, 3100);
}

TEST_F(DropdownSorterTest, ASorterWithoutADropdownIsRefused) {
    const std::string screen =
        R"({"name": "sorted", "objects": [{"name": "C", "space": "canvas", "children": [
            {"name": "Lone", "dropdownSorter": {}}]}]})";
    SceneLoader loader(engine->Settings(), engine->Texts(), engine->Components(), Assets() / "art");
    try {
        loader.Load(nlohmann::json::parse(screen), "sorted.json");
        FAIL() << "loaded";
    } catch (const DataError& e) {
        EXPECT_EQ(e.File(), "sorted.json");
        EXPECT_NE(e.Message().find("needs a \"dropdown\""), std::string::npos) << e.what();
    }
}

}  // namespace
}  // namespace turfswap::test
