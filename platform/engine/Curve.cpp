/*
 * Evaluates a tuning curve and builds one from JSON. FromValues looks up an object's named value
 * and hands it to FromJson, which accepts a bare list or an object with "keys" and checks every
 * key. Evaluate relies on the time order that FromJson enforces; keys given straight to the
 * constructor must already be in order.
 */
#include "platform/engine/Curve.h"

#include "platform/engine/JsonReader.h"
#include "platform/engine/SceneObject.h"

namespace turfswap {

float Curve::Evaluate(float time) const {
    if (keys_.empty()) return 0;
    if (time <= keys_.front().time) return keys_.front().value;
    if (time >= keys_.back().time) return keys_.back().value;
    // Finds the last key at or before the time. The returns above guarantee that a later key
    // exists, so i + 1 is valid below.
    size_t i = 0;
    while (i + 1 < keys_.size() && keys_[i + 1].time <= time) ++i;
    const Key& a = keys_[i];
    const Key& b = keys_[i + 1];
    float t = b.time > a.time ? (time - a.time) / (b.time - a.time) : 1;
    // With keys [0, 0] and [2, 10], time 0.5 gives t = 0.25. Smoothing turns that into 0.15625 and
    // the result into 1.5625; without it the result is 2.5.
    if (smooth_) t = t * t * (3 - 2 * t);
    return Lerp(a.value, b.value, t);
}

Curve Curve::FromJson(const nlohmann::json& value, const std::string& file, const std::string& entry) {
    JsonReader r(file, entry, value);
    bool smooth = true;
    const nlohmann::json* keys = &value;
    if (value.is_object()) {
        r.ExpectKeys({"keys", "smooth"});
        smooth = r.Bool("smooth", true);
        if (!r.Has("keys")) r.Fail("needs \"keys\"");
        keys = &value["keys"];
    }
    // The entry name follows the form used, so a failure points at the list itself.
    JsonReader k(file, value.is_object() ? entry + ".keys" : entry, *keys);
    if (!keys->is_array() || keys->empty()) k.Fail("must be a list of [time, value] keys");
    std::vector<Key> out;
    for (size_t i = 0; i < keys->size(); ++i) {
        JsonReader key = k.At(i);
        if (!key.Value().is_array() || key.Value().size() != 2) key.Fail("must be [time, value]");
        // The typed zero is needed because a plain 0 could also convert to a null key pointer; 1
        // cannot.
        Key item{key.At(size_t{0}).AsNumber(), key.At(1).AsNumber()};
        // Equal times pass and make a step: with [1, 2] followed by [1, 5], the value nears 2
        // before time 1 and is 5 from there on.
        if (!out.empty() && item.time < out.back().time) key.Fail("keys must be in time order");
        out.push_back(item);
    }
    return Curve(std::move(out), smooth);
}

Curve Curve::FromValues(const SceneObject& object, const std::string& name) {
    std::string entry = "object \"" + object.Path() + "\".values." + name;
    if (!object.values.contains(name)) throw DataError("screen", entry, "is missing");
    return FromJson(object.values[name], "screen", entry);
}

}  // namespace turfswap
