// A path to a scene object below a base object ("Fill", "Handle",
// "Canvas/Board/Cell"), looked up once and then kept. Widgets reach their parts
// through it, animators their tracks' objects and rect layouts the object
// they follow, so per-frame code looks no path up. The kept object is looked
// up again only when a scene tree has changed since (SceneObject's tree
// generation): an instantiated template or a destroyed object is seen at the
// next use, and no kept pointer outlives its object. A copy keeps the path
// and looks it up afresh, so a template's copy finds its own parts. A rename
// is not a change of shape: objects are named as they are made (a copy right
// after Scene::Instantiate), before anything looks them up.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

namespace turfswap {

class SceneObject;

class ObjectPath {
public:
    ObjectPath() = default;
    // A path of names separated by slashes; empty is the base itself. Not
    // explicit: readers assign the text read from a screen file.
    ObjectPath(std::string path) : path_(std::move(path)) {}
    ObjectPath(const ObjectPath& other) : path_(other.path_) {}
    ObjectPath& operator=(const ObjectPath& other);

    // The path as written.
    const std::string& Path() const { return path_; }
    bool Empty() const { return path_.empty(); }
    // The object at the path below base, none when absent; looked up again
    // only after a scene tree changed or for another base.
    SceneObject* Resolve(SceneObject& base) const;

private:
    std::string path_;
    mutable SceneObject* base_ = nullptr;
    mutable SceneObject* object_ = nullptr;
    mutable std::uint64_t generation_ = 0;  // tree generation of the lookup; 0 = never looked up
};

}  // namespace turfswap
