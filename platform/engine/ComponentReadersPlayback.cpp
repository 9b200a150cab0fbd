// Readers of what plays over time: sound sources, animators and spinners. The clips an
// animator names are checked once the whole screen is read.
#include "platform/engine/Animator.h"
#include "platform/engine/ComponentReaders.h"
#include "platform/engine/Rotator.h"
#include "platform/engine/SceneLoader.h"
#include "platform/engine/SoundSource.h"

namespace turfswap {

void ReadSound(SceneLoader&, const JsonReader& r, SceneObject& o) {
    r.ExpectKeys({"clip", "volume", "pitch", "playOnStart"});
    auto c = std::make_unique<SoundSource>();
    c->clip = r.String("clip");
    // An empty clip name is treated like a missing one, so a sound source that gets attached has a
    // name to play.
    if (c->clip.empty()) r.Fail("needs a \"clip\"");
    c->volume = r.Number("volume", 1);
    c->pitch = r.Number("pitch", 1);
    // Both limits are allowed, so 0 and 1 pass and 1.5 fails. Pitch differs in that 0 is refused.
    if (c->volume < 0 || c->volume > 1) r.At("volume").Fail("must be 0 to 1");
    if (c->pitch <= 0) r.At("pitch").Fail("must be positive");
    c->playOnStart = r.Bool("playOnStart", false);
    o.Add(std::move(c));
}

void ReadAnimator(SceneLoader& loader, const JsonReader& r, SceneObject& o) {
    r.ExpectKeys({"default", "triggers", "speed", "unscaled"});
    auto c = std::make_unique<Animator>();
    c->defaultClip = r.String("default");
    // The default clip is optional. When there is one, it is noted together with the place it is
    // written, so that a later problem can point there.
    if (!c->defaultClip.empty()) loader.ClipUsed(r.Entry() + ".default", c->defaultClip);
    if (r.Has("triggers")) {
        JsonReader t = r.At("triggers");
        // Needed before items(), which also walks a list and would hand out its indexes "0", "1"
        // as trigger names.
        if (!t.Value().is_object()) t.Fail("must map trigger names to clip names");
        for (auto& [trigger, clip] : t.Value().items()) {
            if (!clip.is_string()) t.Fail("trigger \"" + trigger + "\" must name a clip");
            // For "triggers": {"open": "door"} this stores "door" under "open", and the next line
            // notes "door" as used at the triggers entry followed by ".open".
            c->triggers[trigger] = clip.get<std::string>();
            loader.ClipUsed(t.Entry() + "." + trigger, clip.get<std::string>());
        }
    }
    c->speed = r.Number("speed", 1);
    c->unscaledTime = r.Bool("unscaled", false);
    o.Add(std::move(c));
}

void ReadRotator(SceneLoader&, const JsonReader& r, SceneObject& o) {
    r.ExpectKeys({"turnsPerSecond", "unscaled"});
    auto c = std::make_unique<Rotator>();
    c->turnsPerSecond = r.Number("turnsPerSecond", c->turnsPerSecond);
    // A spinner runs on unscaled time unless told otherwise, the opposite of the default in
    // ReadAnimator.
    c->unscaledTime = r.Bool("unscaled", true);
    o.Add(std::move(c));
}

}  // namespace turfswap
