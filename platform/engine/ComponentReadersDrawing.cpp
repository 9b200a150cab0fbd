// Readers of the drawing components: sprites, text labels, rectangle masks,
// particle emitters and trails.
#include "platform/engine/ComponentReaders.h"
#include "platform/engine/ParticleEmitter.h"
#include "platform/engine/RectMask.h"
#include "platform/engine/SceneLoader.h"
#include "platform/engine/SpriteRenderer.h"
#include "platform/engine/TextLabel.h"
#include "platform/engine/TrailRenderer.h"

namespace turfswap {

namespace {
// Upper bound that ReadParticles puts on "max". The failure message is built from the same
// constant, so changing it here keeps the check and its text in step.
constexpr int kMaxParticlesPerEmitter = 5000;

// Reads a two-number entry as a range with x as the lower and y as the upper end. Equal ends pass,
// so [2, 2] is a fixed value, while [3, 1] fails at the entry's own key.
Vec2 Range(const JsonReader& r, const char* key, Vec2 fallback) {
    Vec2 v = r.Vector(key, fallback);
    if (v.x > v.y) r.At(key).Fail("must be [min, max] with min <= max");
    return v;
}
}  // namespace

// Fills a new renderer from the entry and attaches it at the end. A colour that is not given falls
// back to the one the new SpriteRenderer starts with, so that default is set in its class and not
// here.
void ReadSprite(SceneLoader& loader, const JsonReader& r, SceneObject& o) {
    r.ExpectKeys({"image", "color", "layer", "order", "slice"});
    auto c = std::make_unique<SpriteRenderer>();
    c->image = loader.Image(r, "image");
    c->color = r.ColorAt("color", c->color);
    // The default layer depends on whether the object has a rectangle, so the object's rect has to
    // be set before its components are read.
    c->layer = loader.Layer(r, "layer", o.rect ? "UI" : "Default");
    c->order = r.Int("order", 0);
    if (r.Has("slice")) {
        Vec2 slice = r.Vector("slice", {0, 0});
        // The border fraction is taken from both sides, so it must stay below 0.5 to leave a
        // middle part. For example, [0.25, 12] gives sliceBorder 0.25 and sliceSize 12, and [0.5,
        // 12] fails.
        if (slice.x <= 0 || slice.x >= 0.5f || slice.y <= 0)
            r.At("slice").Fail("must be [border fraction below 0.5, border size above 0]");
        c->sliceBorder = slice.x;
        c->sliceSize = slice.y;
    }
    // Attached only after every check, so an entry that fails does not leave a half-read component
    // on the object.
    o.Add(std::move(c));
}

void ReadText(SceneLoader& loader, const JsonReader& r, SceneObject& o) {
    r.ExpectKeys({"text", "key", "size", "color", "bold", "wrap", "align", "layer", "order"});
    auto c = std::make_unique<TextLabel>();
    c->text = r.String("text");
    // A "key" replaces the literal text with the one the loader finds for it. Giving both is a
    // failure because one of them would be dropped unseen.
    if (r.Has("key")) {
        c->text = loader.KeyedText(r, "key");
        if (r.Has("text")) r.Fail("give either \"text\" or \"key\", not both");
    }
    c->fontSize = r.Number("size", c->fontSize);
    if (c->fontSize <= 0) r.At("size").Fail("must be positive");
    c->color = r.ColorAt("color", c->color);
    c->bold = r.Bool("bold", false);
    c->wrap = r.Bool("wrap", false);
    std::string align = r.String("align", "center");
    // Checked before the mapping below, which turns whatever is neither left nor right into
    // Center. Without this test a misspelt "Left" would be centred silently.
    if (align != "left" && align != "center" && align != "right")
        r.At("align").Fail("must be \"left\", \"center\" or \"right\"");
    c->align = align == "left" ? TextAlign::Left : (align == "right" ? TextAlign::Right : TextAlign::Center);
    c->layer = loader.Layer(r, "layer", "UI");
    c->order = r.Int("order", 0);
    o.Add(std::move(c));
}

void ReadMask(SceneLoader&, const JsonReader& r, SceneObject& o) {
    // The entry is a bare boolean and not an object. Its type is tested before get, which would
    // otherwise throw the JSON library's own error without the file and entry.
    if (!r.Value().is_boolean()) r.Fail("must be true or false");
    // An explicit false fails too, since leaving the key out is the one way to have no mask.
    if (!r.Value().get<bool>()) r.Fail("is true or left out");
    o.Add(std::make_unique<RectMask>());
}

// Reads an emitter, with lifetime, speed, angle and startSize as [min, max] ranges and gravity and
// endSize as single numbers. Most values that are left out keep what the new ParticleEmitter
// starts with, but "playing" is true and "order" 0.
void ReadParticles(SceneLoader& loader, const JsonReader& r, SceneObject& o) {
    r.ExpectKeys({"image", "layer", "order", "playing", "rate", "max", "lifetime", "speed", "angle",
                  "gravity", "startSize", "endSize", "startColor", "endColor"});
    auto c = std::make_unique<ParticleEmitter>();
    c->image = loader.Image(r, "image");
    c->layer = loader.Layer(r, "layer", c->layer);
    c->order = r.Int("order", 0);
    c->playing = r.Bool("playing", true);
    c->rate = r.Number("rate", c->rate);
    c->maxParticles = r.Int("max", c->maxParticles);
    if (c->rate < 0) r.At("rate").Fail("must not be negative");
    // Both ends are allowed: 0 and 5000 pass, -1 and 5001 fail.
    if (c->maxParticles < 0 || c->maxParticles > kMaxParticlesPerEmitter)
        r.At("max").Fail("must be 0 to " + std::to_string(kMaxParticlesPerEmitter));
    c->lifetime = Range(r, "lifetime", c->lifetime);
    c->speed = Range(r, "speed", c->speed);
    c->angle = Range(r, "angle", c->angle);
    c->gravity = r.Number("gravity", c->gravity);
    c->startSize = Range(r, "startSize", c->startSize);
    c->endSize = r.Number("endSize", c->endSize);
    c->startColor = r.ColorAt("startColor", c->startColor);
    c->endColor = r.ColorAt("endColor", c->endColor);
    o.Add(std::move(c));
}

void ReadTrail(SceneLoader& loader, const JsonReader& r, SceneObject& o) {
    r.ExpectKeys(
        {"time", "startWidth", "endWidth", "startColor", "endColor", "minDistance", "layer", "order"});
    auto c = std::make_unique<TrailRenderer>();
    c->time = r.Number("time", c->time);
    // Zero fails as well as negative times, so code that uses the trail can count on a time above
    // 0.
    if (c->time <= 0) r.At("time").Fail("must be positive");
    c->startWidth = r.Number("startWidth", c->startWidth);
    c->endWidth = r.Number("endWidth", c->endWidth);
    c->startColor = r.ColorAt("startColor", c->startColor);
    c->endColor = r.ColorAt("endColor", c->endColor);
    c->minDistance = r.Number("minDistance", c->minDistance);
    c->layer = loader.Layer(r, "layer", c->layer);
    c->order = r.Int("order", 0);
    o.Add(std::move(c));
}

}  // namespace turfswap
