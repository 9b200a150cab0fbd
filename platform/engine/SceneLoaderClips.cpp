// The animation clip reader of SceneLoader, and its last pass over the
// names a screen uses.
#include "platform/engine/SceneLoader.h"

#include "platform/engine/Animator.h"

#include <algorithm>

namespace turfswap {

// Builds the clip in one pass and checks values as it reads them. The length is settled first
// because the key and event times below are measured against it. The next clip and the track paths
// are only stored here; CheckReferences resolves them once the scene can be searched.
AnimationClip SceneLoader::ReadClip(const JsonReader& r, const std::string& name) {
    r.ExpectKeys({"length", "loop", "next", "tracks", "events"});
    AnimationClip clip;
    clip.name = name;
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
            static const std::pair<const char*, TrackProperty> kProps[] = {
                {"position", TrackProperty::Position},
                {"scale", TrackProperty::Scale},
                {"rotation", TrackProperty::Rotation},
                {"color", TrackProperty::Color},
                {"active", TrackProperty::Active}};
            auto found =
                std::find_if(std::begin(kProps), std::end(kProps), [&](auto& p) { return prop == p.first; });
            // The use of found->second further down relies on Fail not returning, since found is
            // then the end of the table.
            if (found == std::end(kProps))
                t.At("property")
                    .Fail("must be position, scale, rotation, color or active, not \"" + prop + "\"");
            track.property = found->second;
            // Has is tested first so that "keys" is only looked up when present. An empty list
            // fails too, so a track that gets into a clip has at least one key.
            if (!t.Has("keys") || !t.Value()["keys"].is_array() || t.Value()["keys"].empty())
                t.Fail("needs \"keys\", a list of [time, value]");
            JsonReader keys = t.At("keys");
            for (size_t k = 0; k < keys.Value().size(); ++k) {
                JsonReader key = keys.At(k);
                if (!key.Value().is_array() || key.Value().size() != 2) key.Fail("must be [time, value]");
                Keyframe kf;
                // A bare 0 is also a null pointer constant, so the size_t keeps the call on the
                // index overload; 1 has no such second meaning.
                kf.time = key.At(size_t{0}).AsNumber();
                JsonReader v = key.At(1);
                // The property decides how many slots of value are filled. A position key [0.5,
                // [10, 20]] gives time 0.5, value[0] 10 and value[1] 20, while a rotation key
                // fills value[0] alone.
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
                        Color c = v.AsColor();
                        kf.value[0] = c.r, kf.value[1] = c.g, kf.value[2] = c.b, kf.value[3] = c.a;
                        break;
                    }
                    case TrackProperty::Active:
                        if (!v.Value().is_boolean()) v.Fail("must be true or false");
                        kf.value[0] = v.Value().get<bool>() ? 1.0f : 0.0f;
                        break;
                }
                // Equal times pass: keys at 0, 0.5 and 0.5 are accepted, while 0.5 followed by 0.4
                // fails. The empty test guards back(), which has nothing to return on the first
                // key.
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
            // Both ends count as inside, so with a length of 1 an event at 0 or 1 passes and one
            // at 1.1 fails. Unlike keys, events may be listed in any time order.
            if (ev.time < 0 || ev.time > clip.length) e.Fail("time must lie within the clip's length");
            // The animator's own hooks need no controller to declare them.
            if (Animator::OwnHook(ev.operation) == Animator::Hook::None)
                NoteOperation(e.At(size_t{1}), ev.operation);
            clip.events.push_back(ev);
        }
    }
    return clip;
}

// Must run once the scene holds its clips and objects, because names are resolved through
// scene.Clip and scene.Find. Each problem is thrown inside Guard, so that call decides whether the
// loop goes on to the next one.
void SceneLoader::CheckReferences(Scene& scene, const std::string& file) {
    std::set<std::string> nextChecked;
    for (auto& use : animatorUses_) {
        const AnimationClip* clip = scene.Clip(use.clip);
        if (!clip) {
            Guard([&] {
                throw DataError(use.file, use.entry, "no animation clip named \"" + use.clip + "\"");
            });
            // Needed when Guard returns, since clip is null and the lines below read through it.
            continue;
        }
        const std::string& clipFile = clipFiles_.count(clip->name) ? clipFiles_[clip->name] : file;
        // The insert is the last test, so only a clip with an unknown next enters the set, and
        // second is true just once per name. A clip shared by three animators therefore raises
        // this error once.
        if (!clip->next.empty() && !scene.Clip(clip->next) && nextChecked.insert(clip->name).second)
            Guard([&] {
                throw DataError(clipFile, "animation \"" + clip->name + "\".next",
                                "no animation clip named \"" + clip->next + "\"");
            });
        SceneObject* animated = scene.Find(use.objectPath);
        if (!animated) continue;  // templates are checked when code copies them
        for (auto& track : clip->tracks)
            if (!track.path.empty() && !animated->Find(track.path))
                Guard([&] {
                    throw DataError(
                        clipFile, "animation \"" + clip->name + "\"",
                        "track path \"" + track.path + "\" does not exist below \"" + use.objectPath + "\"");
                });
    }
    for (auto& f : follows_)
        if (!scene.Find(f.path))
            Guard([&] { throw DataError(f.file, f.entry, "no object at path \"" + f.path + "\""); });
}

}  // namespace turfswap
