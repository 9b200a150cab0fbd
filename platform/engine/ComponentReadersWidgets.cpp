// Readers of the widgets: buttons, sliders, text fields, drop-downs and
// scroll views. The operations they name are noted for the data check.
#include "platform/engine/Button.h"
#include "platform/engine/ComponentReaders.h"
#include "platform/engine/Dropdown.h"
#include "platform/engine/SceneLoader.h"
#include "platform/engine/ScrollView.h"
#include "platform/engine/Slider.h"
#include "platform/engine/TextInput.h"

namespace turfswap {

namespace {
// Returns the texts of a list in file order. A missing key gives an empty list and not a failure,
// so the caller decides whether that is acceptable.
std::vector<std::string> Texts(const JsonReader& r, const char* key) {
    std::vector<std::string> out;
    if (!r.Has(key)) return out;
    const auto& v = r.Value()[key];
    if (!v.is_array()) r.At(key).Fail("must be a list of texts");
    for (size_t i = 0; i < v.size(); ++i) {
        // Fails at the element's index, so the message points to the one bad item and not to the
        // whole list.
        if (!v[i].is_string()) r.At(key).At(i).Fail("must be a text");
        out.push_back(v[i].get<std::string>());
    }
    return out;
}
}  // namespace

void ReadButton(SceneLoader& loader, const JsonReader& r, SceneObject& o) {
    r.ExpectKeys({"onClick", "interactable", "normalColor", "pressedColor", "disabledColor", "pressedImage",
                  "disabledImage"});
    auto c = std::make_unique<Button>();
    c->onClick = loader.Operation(r, "onClick");
    c->interactable = r.Bool("interactable", true);
    c->normalColor = r.ColorAt("normalColor", c->normalColor);
    c->pressedColor = r.ColorAt("pressedColor", c->pressedColor);
    c->disabledColor = r.ColorAt("disabledColor", c->disabledColor);
    c->pressedImage = loader.Image(r, "pressedImage");
    c->disabledImage = loader.Image(r, "disabledImage");
    o.Add(std::move(c));
}

// Reads the limits first, then the value, then the paths of the parts the slider moves. Paths that
// are left out keep those the new Slider starts with, read back through Path().
void ReadSlider(SceneLoader& loader, const JsonReader& r, SceneObject& o) {
    r.ExpectKeys({"min", "max", "value", "interactable", "onChange", "fill", "handle"});
    auto c = std::make_unique<Slider>();
    c->minValue = r.Number("min", 0);
    c->maxValue = r.Number("max", 1);
    // Equal limits fail too, so the range has a width above 0. The defaults count here: "min": 10
    // without a "max" compares 1 with 10 and fails.
    if (c->maxValue <= c->minValue) r.Fail("\"max\" must be above \"min\"");
    // Runs after both limits are stored and checked. Without a "value" the slider starts at its
    // minimum.
    c->SetValue(r.Number("value", c->minValue));
    c->interactable = r.Bool("interactable", true);
    c->onChange = loader.Operation(r, "onChange");
    c->fillPath = r.String("fill", c->fillPath.Path());
    c->handlePath = r.String("handle", c->handlePath.Path());
    o.Add(std::move(c));
}

void ReadInput(SceneLoader& loader, const JsonReader& r, SceneObject& o) {
    r.ExpectKeys({"text", "placeholder", "placeholderKey", "maxLength", "onSubmit", "onChange", "label",
                  "textColor", "placeholderColor"});
    auto c = std::make_unique<TextInput>();
    c->text = r.String("text");
    c->placeholder = r.String("placeholder");
    // The keyed text wins when both placeholder forms are given; ReadText, in contrast, refuses
    // its two forms together.
    if (r.Has("placeholderKey")) c->placeholder = loader.KeyedText(r, "placeholderKey");
    c->maxLength = r.Int("maxLength", c->maxLength);
    // A limit of 0 or less would describe a field that can hold no text, so 1 is the lowest
    // accepted.
    if (c->maxLength < 1) r.At("maxLength").Fail("must be at least 1");
    c->onSubmit = loader.Operation(r, "onSubmit");
    c->onChange = loader.Operation(r, "onChange");
    c->labelPath = r.String("label", c->labelPath.Path());
    c->textColor = r.ColorAt("textColor", c->textColor);
    c->placeholderColor = r.ColorAt("placeholderColor", c->placeholderColor);
    o.Add(std::move(c));
}

// Reads the options before the value, because the valid values depend on how many options there
// are.
void ReadDropdown(SceneLoader& loader, const JsonReader& r, SceneObject& o) {
    r.ExpectKeys({"options", "value", "onChange", "label", "layer", "order", "itemHeight", "fontSize"});
    auto c = std::make_unique<Dropdown>();
    c->options = Texts(r, "options");
    // Catches a missing key and an empty list alike, since Texts returns an empty list for both.
    // It also makes the default value 0 a valid index.
    if (c->options.empty()) r.Fail("needs at least one option");
    c->value = r.Int("value", 0);
    // Three options allow 0 to 2, so 3 fails. The size is cast to int to keep the comparison
    // signed.
    if (c->value < 0 || c->value >= static_cast<int>(c->options.size()))
        r.At("value").Fail("must be the index of an option");
    c->onChange = loader.Operation(r, "onChange");
    c->labelPath = r.String("label", c->labelPath.Path());
    c->listLayer = loader.Layer(r, "layer", c->listLayer);
    c->listOrder = r.Int("order", c->listOrder);
    c->itemHeight = r.Number("itemHeight", c->itemHeight);
    c->fontSize = r.Number("fontSize", c->fontSize);
    // One test covers both numbers, so it fails on the whole entry and names the two keys in the
    // message.
    if (c->itemHeight <= 0 || c->fontSize <= 0) r.Fail("\"itemHeight\" and \"fontSize\" must be positive");
    o.Add(std::move(c));
}

void ReadScroll(SceneLoader&, const JsonReader& r, SceneObject& o) {
    r.ExpectKeys({"content", "deceleration"});
    auto c = std::make_unique<ScrollView>();
    // Without a "content" key the path the new ScrollView starts with is kept.
    c->contentPath = r.String("content", c->contentPath.Path());
    c->deceleration = r.Number("deceleration", c->deceleration);
    o.Add(std::move(c));
}

}  // namespace turfswap
