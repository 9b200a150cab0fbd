// A tuning curve from a data file: keys [[time, value], ...] that map a
// progress to a factor (drop squeeze, pop-in size, swing). Between keys it
// eases smoothly or runs straight; outside them it holds the end values.
#pragma once

#include "platform/engine/Math.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace turfswap {

class SceneObject;

class Curve {
public:
    struct Key {
        float time = 0;
        float value = 0;
    };
    Curve() = default;
    // Keys in time order; `smooth` eases in and out between keys.
    explicit Curve(std::vector<Key> keys, bool smooth = true) : keys_(std::move(keys)), smooth_(smooth) {}
    // The curve's value at a time (0 for a curve without keys).
    float Evaluate(float time) const;
    bool Empty() const { return keys_.empty(); }
    const std::vector<Key>& Keys() const { return keys_; }

    // Reads a curve from a JSON value: [[t, v], ...] or {"keys": [[t, v], ...], "smooth": false}.
    // Throws DataError naming `file` and `entry`.
    static Curve FromJson(const nlohmann::json& value, const std::string& file, const std::string& entry);
    // Reads the tuning value `name` of an object as a curve; throws DataError naming the object.
    static Curve FromValues(const SceneObject& object, const std::string& name);

private:
    std::vector<Key> keys_;
    bool smooth_ = true;
};

}  // namespace turfswap
