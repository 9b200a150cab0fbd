// The component and clip readers of SceneLoader, and its last pass over the
// names a screen uses.
#include "engine/Animator.h"
#include "engine/Button.h"
#include "engine/Dropdown.h"
#include "engine/ParticleEmitter.h"
#include "engine/RectMask.h"
#include "engine/SceneLoader.h"
#include "engine/ScrollView.h"
#include "engine/Slider.h"
#include "engine/SoundSource.h"
#include "engine/SpriteRenderer.h"
#include "engine/TextInput.h"
#include "engine/TextLabel.h"
#include "engine/TrailRenderer.h"

#include <algorithm>

namespace turfswap {

namespace {
// Upper limit for "max" of one emitter, itself allowed. The error text is built from it, so the
// check and the message change together.
constexpr int kMaxParticlesPerEmitter = 5000;

// Reads a [min, max] pair with min in x and max in y. Equal ends pass and give a fixed value: [3,
// 3] is accepted, [5, 2] fails. The fallback goes through the same test, so it must be in order
// too.
Vec2 Range(const JsonReader& r, const char* key, Vec2 fallback) {
    Vec2 v = r.Vector(key, fallback);
    if (v.x > v.y) r.At(key).Fail("must be [min, max] with min <= max");
    return v;
}

// An absent key and an empty list both give an empty result, so a caller that needs an entry has
// to check for that, as the dropdown block does.
std::vector<std::string> Texts(const JsonReader& r, const char* key) {
    std::vector<std::string> out;
    if (!r.Has(key)) return out;
    const auto& v = r.Value()[key];
    if (!v.is_array()) r.At(key).Fail("must be a list of texts");
    for (size_t i = 0; i < v.size(); ++i) {
        if (!v[i].is_string()) r.At(key).At(i).Fail("must be a text");
        out.push_back(v[i].get<std::string>());
    }
    return out;
}
}  // namespace

// Each block below stands alone, so one object can carry several components, added in the order of
// the blocks and not of the data. A block hands its component to the object as the last step,
// after the values have been checked. Where the default passed to a reader is the component's own
// field, a missing key leaves that field as the component set it up. The path is used only by the
// animator block, which records it for CheckReferences.
void SceneLoader::ReadComponents(const JsonReader& at, SceneObject& o, const std::string& path) {
    if (at.Has("sprite")) {
        JsonReader r = at.At("sprite");
        r.ExpectKeys({"image", "color", "layer", "order", "slice"});
        auto c = std::make_unique<SpriteRenderer>();
        c->image = Image(r, "image");
        c->color = r.Colour("color", c->color);
        // The fallback depends on o.rect, so the caller must set rect before the components are
        // read. Text falls back to "UI" either way.
        c->layer = Layer(r, "layer", o.rect ? "UI" : "Default");
        c->order = r.Int("order", 0);
        if (r.Has("slice")) {
            Vec2 slice = r.Vector("slice", {0, 0});
            // The fraction must stay under 0.5, as two opposite borders of half the image each
            // would leave no middle. [0.25, 12] passes and stores 0.25 and 12; [0.5, 12] fails.
            if (slice.x <= 0 || slice.x >= 0.5f || slice.y <= 0)
                r.At("slice").Fail("must be [border fraction below 0.5, border size above 0]");
            c->sliceBorder = slice.x;
            c->sliceSize = slice.y;
        }
        o.Add(std::move(c));
    }
    if (at.Has("text")) {
        JsonReader r = at.At("text");
        r.ExpectKeys({"text", "key", "size", "color", "bold", "wrap", "align", "layer", "order"});
        auto c = std::make_unique<TextLabel>();
        c->text = r.String("text");
        if (r.Has("key")) {
            std::string key = r.String("key");
            // The key is resolved while loading, so the label holds the found text and not the
            // key. Has comes before Get so that an unknown key fails at its own entry in the data.
            if (!texts_.Has(key)) r.At("key").Fail("no text has the key \"" + key + "\"");
            if (r.Has("text")) r.Fail("give either \"text\" or \"key\", not both");
            c->text = texts_.Get(key);
        }
        c->fontSize = r.Number("size", c->fontSize);
        if (c->fontSize <= 0) r.At("size").Fail("must be positive");
        c->color = r.Colour("color", c->color);
        c->bold = r.Bool("bold", false);
        c->wrap = r.Bool("wrap", false);
        std::string align = r.String("align", "center");
        // The mapping below turns whatever is not left or right into Center, so a misspelt value
        // such as "centre" has to be stopped here.
        if (align != "left" && align != "center" && align != "right")
            r.At("align").Fail("must be \"left\", \"center\" or \"right\"");
        c->align =
            align == "left" ? TextAlign::Left : (align == "right" ? TextAlign::Right : TextAlign::Center);
        c->layer = Layer(r, "layer", "UI");
        c->order = r.Int("order", 0);
        o.Add(std::move(c));
    }
    if (at.Has("button")) {
        JsonReader r = at.At("button");
        r.ExpectKeys({"onClick", "interactable", "normalColor", "pressedColor", "disabledColor",
                      "pressedImage", "disabledImage"});
        auto c = std::make_unique<Button>();
        c->onClick = Operation(r, "onClick");
        c->interactable = r.Bool("interactable", true);
        c->normalColor = r.Colour("normalColor", c->normalColor);
        c->pressedColor = r.Colour("pressedColor", c->pressedColor);
        c->disabledColor = r.Colour("disabledColor", c->disabledColor);
        c->pressedImage = Image(r, "pressedImage");
        c->disabledImage = Image(r, "disabledImage");
        o.Add(std::move(c));
    }
    if (at.Has("slider")) {
        JsonReader r = at.At("slider");
        r.ExpectKeys({"min", "max", "value", "interactable", "onChange", "fill", "handle"});
        auto c = std::make_unique<Slider>();
        c->minValue = r.Number("min", 0);
        c->maxValue = r.Number("max", 1);
        // With the defaults of 0 and 1, giving only a "min" of 1 fails, because the range would be
        // empty. The error is put on the whole slider since either end may be the wrong one.
        if (c->maxValue <= c->minValue) r.Fail("\"max\" must be above \"min\"");
        // Comes after both bounds are set and checked, so the slider has its final range when the
        // value goes in. The default is the minimum, not 0: a slider from 10 to 20 without a
        // "value" is given 10.
        c->SetValue(r.Number("value", c->minValue));
        c->interactable = r.Bool("interactable", true);
        c->onChange = Operation(r, "onChange");
        c->fillPath = r.String("fill", c->fillPath);
        c->handlePath = r.String("handle", c->handlePath);
        o.Add(std::move(c));
    }
    if (at.Has("input")) {
        JsonReader r = at.At("input");
        r.ExpectKeys({"text", "placeholder", "placeholderKey", "maxLength", "onSubmit", "onChange", "label",
                      "textColor", "placeholderColor"});
        auto c = std::make_unique<TextInput>();
        c->text = r.String("text");
        c->placeholder = r.String("placeholder");
        // A key replaces the plain placeholder when both are given, where the text block refuses
        // such a pair.
        if (r.Has("placeholderKey")) {
            std::string key = r.String("placeholderKey");
            if (!texts_.Has(key)) r.At("placeholderKey").Fail("no text has the key \"" + key + "\"");
            c->placeholder = texts_.Get(key);
        }
        c->maxLength = r.Int("maxLength", c->maxLength);
        if (c->maxLength < 1) r.At("maxLength").Fail("must be at least 1");
        c->onSubmit = Operation(r, "onSubmit");
        c->onChange = Operation(r, "onChange");
        c->labelPath = r.String("label", c->labelPath);
        c->textColor = r.Colour("textColor", c->textColor);
        c->placeholderColor = r.Colour("placeholderColor", c->placeholderColor);
        o.Add(std::move(c));
    }
    if (at.Has("dropdown")) {
        JsonReader r = at.At("dropdown");
        r.ExpectKeys({"options", "value", "onChange", "label", "layer", "itemHeight", "fontSize"});
        auto c = std::make_unique<Dropdown>();
        c->options = Texts(r, "options");
        // Catches a missing "options" as well as an empty list. The default index of 0 below is
        // valid only because of this check.
        if (c->options.empty()) r.Fail("needs at least one option");
        c->value = r.Int("value", 0);
        // Three options allow 0 to 2. The cast keeps the comparison signed, as size() returns an
        // unsigned type.
        if (c->value < 0 || c->value >= static_cast<int>(c->options.size()))
            r.At("value").Fail("must be the index of an option");
        c->onChange = Operation(r, "onChange");
        c->labelPath = r.String("label", c->labelPath);
        c->listLayer = Layer(r, "layer", c->listLayer);
        c->itemHeight = r.Number("itemHeight", c->itemHeight);
        c->fontSize = r.Number("fontSize", c->fontSize);
        if (c->itemHeight <= 0 || c->fontSize <= 0)
            r.Fail("\"itemHeight\" and \"fontSize\" must be positive");
        o.Add(std::move(c));
    }
    if (at.Has("scroll")) {
        JsonReader r = at.At("scroll");
        r.ExpectKeys({"content", "deceleration"});
        auto c = std::make_unique<ScrollView>();
        c->contentPath = r.String("content", c->contentPath);
        c->deceleration = r.Number("deceleration", c->deceleration);
        o.Add(std::move(c));
    }
    if (at.Has("mask")) {
        // The value is a bare flag and not an object of settings. false is refused instead of
        // being read as no mask: an object without a mask leaves the key out.
        if (!at.Bool("mask", false)) at.At("mask").Fail("is true or left out");
        o.Add(std::make_unique<RectMask>());
    }
    if (at.Has("particles")) {
        JsonReader r = at.At("particles");
        r.ExpectKeys({"image", "layer", "order", "playing", "rate", "max", "lifetime", "speed", "angle",
                      "gravity", "startSize", "endSize", "startColor", "endColor"});
        auto c = std::make_unique<ParticleEmitter>();
        c->image = Image(r, "image");
        c->layer = Layer(r, "layer", c->layer);
        c->order = r.Int("order", 0);
        c->playing = r.Bool("playing", true);
        c->rate = r.Number("rate", c->rate);
        c->maxParticles = r.Int("max", c->maxParticles);
        // A rate of 0 and a max of 0 both pass; negative values fail, and so does a max above the
        // limit, such as 5001.
        if (c->rate < 0) r.At("rate").Fail("must not be negative");
        if (c->maxParticles < 0 || c->maxParticles > kMaxParticlesPerEmitter)
            r.At("max").Fail("must be 0 to " + std::to_string(kMaxParticlesPerEmitter));
        c->lifetime = Range(r, "lifetime", c->lifetime);
        c->speed = Range(r, "speed", c->speed);
        c->angle = Range(r, "angle", c->angle);
        c->gravity = r.Number("gravity", c->gravity);
        // A [min, max] pair like lifetime, speed and angle, while endSize is a single number.
        c->startSize = Range(r, "startSize", c->startSize);
        c->endSize = r.Number("endSize", c->endSize);
        c->startColor = r.Colour("startColor", c->startColor);
        c->endColor = r.Colour("endColor", c->endColor);
        o.Add(std::move(c));
    }
    if (at.Has("trail")) {
        JsonReader r = at.At("trail");
        r.ExpectKeys(
            {"time", "startWidth", "endWidth", "startColor", "endColor", "minDistance", "layer", "order"});
        auto c = std::make_unique<TrailRenderer>();
        c->time = r.Number("time", c->time);
        if (c->time <= 0) r.At("time").Fail("must be positive");
        c->startWidth = r.Number("startWidth", c->startWidth);
        c->endWidth = r.Number("endWidth", c->endWidth);
        c->startColor = r.Colour("startColor", c->startColor);
        c->endColor = r.Colour("endColor", c->endColor);
        c->minDistance = r.Number("minDistance", c->minDistance);
        c->layer = Layer(r, "layer", c->layer);
        c->order = r.Int("order", 0);
        o.Add(std::move(c));
    }
    if (at.Has("sound")) {
        JsonReader r = at.At("sound");
        r.ExpectKeys({"clip", "volume", "pitch", "playOnStart"});
        auto c = std::make_unique<SoundSource>();
        c->clip = r.String("clip");
        // The clip is the one setting without a usable default: volume and pitch fall back to 1
        // and playOnStart to false.
        if (c->clip.empty()) r.Fail("needs a \"clip\"");
        c->volume = r.Number("volume", 1);
        c->pitch = r.Number("pitch", 1);
        if (c->volume < 0 || c->volume > 1) r.At("volume").Fail("must be 0 to 1");
        if (c->pitch <= 0) r.At("pitch").Fail("must be positive");
        c->playOnStart = r.Bool("playOnStart", false);
        o.Add(std::move(c));
    }
    if (at.Has("animator")) {
        JsonReader r = at.At("animator");
        r.ExpectKeys({"default", "triggers", "speed", "unscaled"});
        auto c = std::make_unique<Animator>();
        c->defaultClip = r.String("default");
        // The clip name is only noted here, with the object's path and its place in the data, and
        // CheckReferences looks it up later. A default clip is optional, so an empty one is not
        // noted.
        if (!c->defaultClip.empty()) animatorUses_.push_back({path, r.Entry() + ".default", c->defaultClip});
        if (r.Has("triggers")) {
            JsonReader t = r.At("triggers");
            if (!t.Value().is_object()) t.Fail("must map trigger names to clip names");
            // Each trigger is noted as a use of its own. Mapping "open" to "panel_in" stores that
            // pair in triggers and notes a use whose entry ends in ".open", so an unknown clip is
            // reported against that trigger.
            for (auto& [trigger, clip] : t.Value().items()) {
                if (!clip.is_string()) t.Fail("trigger \"" + trigger + "\" must name a clip");
                c->triggers[trigger] = clip.get<std::string>();
                animatorUses_.push_back({path, t.Entry() + "." + trigger, clip.get<std::string>()});
            }
        }
        c->speed = r.Number("speed", 1);
        c->unscaledTime = r.Bool("unscaled", false);
        o.Add(std::move(c));
    }
}

// The name comes from the caller, and a "name" inside the entry is not among the expected keys.
// Names of other clips and of child objects are stored unchecked; CheckReferences tests them later
// for the clips an animator uses.
AnimationClip SceneLoader::ReadClip(const JsonReader& r, const std::string& name) {
    r.ExpectKeys({"length", "loop", "next", "tracks", "events"});
    AnimationClip clip;
    clip.name = name;
    // Must come before tracks and events, whose times are limited by it. Left out, it is 1, so a
    // clip with a key at 1.5 has to give its length.
    clip.length = r.Number("length", 1);
    if (clip.length <= 0) r.At("length").Fail("must be positive");
    clip.loop = r.Bool("loop", false);
    clip.next = r.String("next");
    if (r.Has("tracks")) {
        JsonReader tracks = r.At("tracks");
        if (!tracks.Value().is_array()) tracks.Fail("must be a list of tracks");
        for (size_t i = 0; i < tracks.Value().size(); ++i) {
            JsonReader t = tracks.At(i);
            t.ExpectKeys({"path", "property", "keys"});
            AnimationTrack track;
            track.path = t.String("path");
            std::string prop = t.String("property");
            // To add a property, this table, the message under it and the switch on track.property
            // all have to change together.
            static const std::pair<const char*, TrackProperty> kProps[] = {
                {"position", TrackProperty::Position},
                {"scale", TrackProperty::Scale},
                {"rotation", TrackProperty::Rotation},
                {"color", TrackProperty::Color},
                {"active", TrackProperty::Active}};
            auto found =
                std::find_if(std::begin(kProps), std::end(kProps), [&](auto& p) { return prop == p.first; });
            if (found == std::end(kProps))
                t.At("property")
                    .Fail("must be position, scale, rotation, color or active, not \"" + prop + "\"");
            track.property = found->second;
            if (!t.Has("keys") || !t.Value()["keys"].is_array() || t.Value()["keys"].empty())
                t.Fail("needs \"keys\", a list of [time, value]");
            JsonReader keys = t.At("keys");
            for (size_t k = 0; k < keys.Value().size(); ++k) {
                JsonReader key = keys.At(k);
                if (!key.Value().is_array() || key.Value().size() != 2) key.Fail("must be [time, value]");
                Keyframe kf;
                kf.time = key.At(size_t{0}).AsNumber();
                JsonReader v = key.At(1);
                // Slots a property does not use keep what Keyframe gives them: rotation and active
                // fill only value[0], position and scale the first two, color all four in the
                // order r, g, b, a.
                switch (track.property) {
                    case TrackProperty::Position:
                    case TrackProperty::Scale: {
                        Vec2 p = v.AsVector();
                        kf.value[0] = p.x, kf.value[1] = p.y;
                        break;
                    }
                    case TrackProperty::Rotation:
                        kf.value[0] = v.AsNumber();
                        break;
                    case TrackProperty::Color: {
                        Color c = v.AsColour();
                        kf.value[0] = c.r, kf.value[1] = c.g, kf.value[2] = c.b, kf.value[3] = c.a;
                        break;
                    }
                    case TrackProperty::Active:
                        if (!v.Value().is_boolean()) v.Fail("must be true or false");
                        kf.value[0] = v.Value().get<bool>() ? 1.0f : 0.0f;
                        break;
                }
                // Order matters only within one track, since track.keys starts empty for each. Two
                // keys at the same time are allowed, as only a step back in time fails.
                if (!track.keys.empty() && kf.time < track.keys.back().time)
                    key.Fail("keys must be in time order");
                if (kf.time < 0 || kf.time > clip.length) key.Fail("time must lie within the clip's length");
                track.keys.push_back(kf);
            }
            clip.tracks.push_back(std::move(track));
        }
    }
    if (r.Has("events")) {
        JsonReader events = r.At("events");
        if (!events.Value().is_array()) events.Fail("must be a list of [time, operation]");
        for (size_t i = 0; i < events.Value().size(); ++i) {
            JsonReader e = events.At(i);
            if (!e.Value().is_array() || e.Value().size() != 2 || !e.Value()[1].is_string())
                e.Fail("must be [time, operation]");
            AnimationEvent ev{e.At(size_t{0}).AsNumber(), e.Value()[1].get<std::string>()};
            if (ev.time < 0 || ev.time > clip.length) e.Fail("time must lie within the clip's length");
            // Each event that passes its checks also leaves its operation name in operations_,
            // which outlives this call.
            operations_.insert(ev.operation);
            clip.events.push_back(ev);
        }
    }
    return clip;
}

// Throws at the first name that does not resolve, so later ones go unreported until that one is
// mended. Clips and objects must already be in the scene. The uses noted by ReadComponents are
// checked first, the follow paths after them.
void SceneLoader::CheckReferences(Scene& scene, const std::string& file) {
    for (auto& use : animatorUses_) {
        const AnimationClip* clip = scene.Clip(use.clip);
        if (!clip) throw DataError(file, use.entry, "no animation clip named \"" + use.clip + "\"");
        if (!clip->next.empty() && !scene.Clip(clip->next))
            throw DataError(file, "animation \"" + clip->name + "\".next",
                            "no animation clip named \"" + clip->next + "\"");
        SceneObject* animated = scene.Find(use.objectPath);
        if (!animated) continue;  // templates are checked when code copies them
        // Track paths are relative to the animated object: for a use on "Menu/Panel", the track
        // path "Icon" needs an object at "Menu/Panel/Icon". An empty path stands for the object
        // itself, so it is not looked up.
        for (auto& track : clip->tracks)
            if (!track.path.empty() && !animated->Find(track.path))
                throw DataError(
                    file, "animation \"" + clip->name + "\"",
                    "track path \"" + track.path + "\" does not exist below \"" + use.objectPath + "\"");
    }
    // These paths are looked up from the scene as a whole, not from the object that follows.
    for (auto& f : follows_)
        if (!scene.Find(f.path)) throw DataError(file, f.entry, "no object at path \"" + f.path + "\"");
}

}  // namespace turfswap
