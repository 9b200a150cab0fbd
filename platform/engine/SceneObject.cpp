/*
 * Keeps a tree of scene objects in which each parent owns its children and a child points back to
 * its parent without owning it. Adding, releasing or reordering a child raises a shared generation
 * number, by which a holder of a looked-up path can tell that the tree has changed. Positions are
 * combined up the parent chain to just below the hidden root, while the pixel tests work from a
 * matrix and rectangle stored on the object beforehand.
 */
#include "platform/engine/SceneObject.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace turfswap {

namespace {
// Starts above 0, which an ObjectPath takes for "never looked up".
std::atomic<std::uint64_t> treeGeneration{1};
std::atomic<std::uint64_t> pathLookups{0};

void TreeChanged() {
    // Relaxed order makes the count itself atomic but orders no other memory, so it does not
    // publish tree edits to other threads.
    treeGeneration.fetch_add(1, std::memory_order_relaxed);
}
}  // namespace

std::uint64_t SceneObject::TreeGeneration() {
    return treeGeneration.load(std::memory_order_relaxed);
}

std::uint64_t SceneObject::PathLookups() {
    return pathLookups.load(std::memory_order_relaxed);
}

const std::string& Component::SortingLayer() const {
    static const std::string kDefault = "Default";
    return kDefault;
}

SceneObject::SceneObject(std::string name) : name(std::move(name)) {}
SceneObject::~SceneObject() = default;

SceneObject& SceneObject::AddChild(std::unique_ptr<SceneObject> child) {
    TreeChanged();
    child->parent_ = this;
    children_.push_back(std::move(child));
    return *children_.back();
}

// Passes ownership to the caller. If child is not a direct child, the result is null and the
// generation stays as it was.
std::unique_ptr<SceneObject> SceneObject::ReleaseChild(SceneObject& child) {
    auto it = std::find_if(children_.begin(), children_.end(), [&](auto& c) { return c.get() == &child; });
    if (it == children_.end()) return nullptr;
    TreeChanged();
    std::unique_ptr<SceneObject> out = std::move(*it);
    children_.erase(it);
    out->parent_ = nullptr;
    return out;
}

int SceneObject::SiblingIndex() const {
    if (!parent_) return 0;
    auto& sibs = parent_->children_;
    for (size_t i = 0; i < sibs.size(); ++i)
        if (sibs[i].get() == this) return static_cast<int>(i);
    return 0;
}

void SceneObject::SetSiblingIndex(int index) {
    if (!parent_) return;
    SceneObject* parent = parent_;
    // Clears parent_, which is why parent was saved first. The list is now one shorter, so index
    // is the final place: moving A to 2 in A, B, C leaves B, C and inserts at the end, and an
    // index of 9 is clamped to the same 2.
    auto self = parent->ReleaseChild(*this);
    auto& sibs = parent->children_;
    index = std::clamp(index, 0, static_cast<int>(sibs.size()));
    TreeChanged();
    self->parent_ = parent;
    sibs.insert(sibs.begin() + index, std::move(self));
}

// Walks down one name at a time, taking the first match that is not destroyed when names repeat.
// Empty parts are skipped, so "/a//b" equals "a/b", and an empty path returns this object.
SceneObject* SceneObject::Find(std::string_view path) {
    pathLookups.fetch_add(1, std::memory_order_relaxed);
    SceneObject* at = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (part.empty()) continue;
        SceneObject* next = nullptr;
        for (auto& c : at->children_)
            if (!c->destroyed_ && c->name == part) {
                next = c.get();
                break;
            }
        if (!next) return nullptr;
        at = next;
    }
    return at;
}

std::string SceneObject::Path() const {
    // Leaves out the hidden root: Row in Panel under the root gives "Panel/Row".
    if (!parent_ || !parent_->parent_) return name;
    return parent_->Path() + "/" + name;
}

bool SceneObject::ActiveInHierarchy() const {
    for (const SceneObject* o = this; o; o = o->parent_)
        if (!o->activeSelf || o->destroyed_) return false;
    return true;
}

Affine2 SceneObject::LocalMatrix() const {
    return Affine2::TRS(rect ? layoutPosition_ : position, rotation, scale);
}

Affine2 SceneObject::SpaceMatrix() const {
    // The hidden scene root adds nothing; a top-level object sits in its space.
    if (!parent_) return {};
    if (!parent_->parent_) return LocalMatrix();
    return parent_->SpaceMatrix() * LocalMatrix();
}

void SceneObject::SetWorldPosition(Vec2 p) {
    Vec2 local = parent_ && parent_->parent_ ? parent_->SpaceMatrix().Inverse().Apply(p) : p;
    AnimatedPosition() = local;
    // LocalMatrix reads layoutPosition_ for rect objects, so without this the move would not show
    // there.
    if (rect) layoutPosition_ = local;
}

PixelRect SceneObject::PixelBounds() const {
    const Affine2& m = pixelMatrix_;
    // All four corners are needed, since rotation can make any of them the outermost. Rounding
    // goes outward: x from 1.2 to 3.5 gives a left edge of 1 and a width of 3.
    Vec2 a = m.Apply(rectMin_), b = m.Apply(rectMax_);
    Vec2 c = m.Apply({rectMin_.x, rectMax_.y}), d = m.Apply({rectMax_.x, rectMin_.y});
    float x0 = std::min({a.x, b.x, c.x, d.x}), x1 = std::max({a.x, b.x, c.x, d.x});
    float y0 = std::min({a.y, b.y, c.y, d.y}), y1 = std::max({a.y, b.y, c.y, d.y});
    int ix = static_cast<int>(std::floor(x0)), iy = static_cast<int>(std::floor(y0));
    return {ix, iy, static_cast<int>(std::ceil(x1)) - ix, static_cast<int>(std::ceil(y1)) - iy};
}

bool SceneObject::ContainsPixel(Vec2 pixel) const {
    Vec2 local = pixelMatrix_.Inverse().Apply(pixel);
    return local.x >= rectMin_.x && local.x <= rectMax_.x && local.y >= rectMin_.y && local.y <= rectMax_.y;
}

void SceneObject::Attach(std::unique_ptr<Component> component) {
    component->owner_ = this;
    components_.push_back(std::move(component));
}

// Copies the subtree without its destroyed children. The copy has no parent, and its layout
// position and pixel matrix are not carried over.
std::unique_ptr<SceneObject> SceneObject::Clone() const {
    auto copy = std::make_unique<SceneObject>(name);
    copy->activeSelf = activeSelf;
    copy->position = position;
    copy->scale = scale;
    copy->rotation = rotation;
    copy->size = size;
    copy->rect = rect;
    copy->space = space;
    copy->values = values;
    for (auto& c : components_) copy->Attach(c->Clone());
    for (auto& child : children_)
        if (!child->destroyed_) copy->AddChild(child->Clone());
    return copy;
}

}  // namespace turfswap
