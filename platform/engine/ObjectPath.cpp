/*
 * Keeps the result of a path lookup, a miss included, for the tree generation and base it was made
 * with.
 */
#include "platform/engine/ObjectPath.h"

#include "platform/engine/SceneObject.h"

namespace turfswap {

ObjectPath& ObjectPath::operator=(const ObjectPath& other) {
    if (this != &other) {
        path_ = other.path_;
        // No real base has a null address, so the next Resolve must look up.
        base_ = nullptr;
        object_ = nullptr;
        generation_ = 0;
    }
    return *this;
}

SceneObject* ObjectPath::Resolve(SceneObject& base) const {
    std::uint64_t now = SceneObject::TreeGeneration();
    if (generation_ != now || base_ != &base) {
        object_ = base.Find(path_);
        base_ = &base;
        generation_ = now;
    }
    return object_;
}

}  // namespace turfswap
