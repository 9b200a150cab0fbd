/*
 * Owns the object tree, the templates and the clips of a screen, and works out where its objects
 * lie in pixels. Destroyed objects move from the tree to a graveyard, which holds them until
 * FlushDestroyed. Layout goes from parent to child, since a child's rectangle and matrix are built
 * on its parent's.
 */
#include "platform/engine/Scene.h"

namespace turfswap {

namespace {
void MarkDestroyed(SceneObject& object, auto& self) {
    self(object);
    for (auto& c : object.Children()) MarkDestroyed(*c, self);
}
}  // namespace

Scene::Scene() : root_(std::make_unique<SceneObject>("")) {}
Scene::~Scene() = default;

SceneObject& Scene::AddTopLevel(std::unique_ptr<SceneObject> object) {
    return root_->AddChild(std::move(object));
}

void Scene::AddTemplate(std::string templateName, std::unique_ptr<SceneObject> prototype) {
    templates_[std::move(templateName)] = std::move(prototype);
}

SceneObject* Scene::Instantiate(const std::string& templateName, SceneObject& parent) {
    auto it = templates_.find(templateName);
    if (it == templates_.end()) return nullptr;
    return &Instantiate(*it->second, parent);
}

SceneObject& Scene::Instantiate(const SceneObject& original, SceneObject& parent) {
    SceneObject& copy = parent.AddChild(original.Clone());
    // A copy starts active even when its original is switched off.
    copy.activeSelf = true;
    return copy;
}

void Scene::Destroy(SceneObject& object) {
    // A second call for the same object, or a call for the root, does nothing.
    if (object.destroyed_ || &object == root_.get()) return;
    auto mark = [](SceneObject& o) { o.destroyed_ = true; };
    MarkDestroyed(object, mark);
    // Taking the object out moves the tree generation, so kept lookups of it are dropped.
    if (SceneObject* parent = object.Parent()) graveyard_.push_back(parent->ReleaseChild(object));
}

void Scene::FlushDestroyed() {
    graveyard_.clear();
}

void Scene::AddClip(AnimationClip clip) {
    // The name is copied first because the clip holding it is moved from on the next line.
    std::string key = clip.name;
    clips_[key] = std::move(clip);
}

const AnimationClip* Scene::Clip(const std::string& clipName) const {
    auto it = clips_.find(clipName);
    return it == clips_.end() ? nullptr : &it->second;
}

void Scene::Layout(const Camera& camera) {
    for (auto& top : root_->children_) {
        SceneObject& o = *top;
        Affine2 base = o.space == Space::Canvas ? camera.CanvasMatrix() : camera.WorldMatrix();
        // A top-level canvas object fills the canvas around its centre, and its own position,
        // scale and rotation are left out: a canvas of 800 by 600 gives a rectangle from (-400,
        // -300) to (400, 300).
        if (o.space == Space::Canvas) {
            Vec2 size = camera.CanvasSize();
            o.layoutPosition_ = {0, 0};
            o.rectMin_ = size * -0.5f;
            o.rectMax_ = size * 0.5f;
        } else {
            o.rectMin_ = o.size * -0.5f;
            o.rectMax_ = o.size * 0.5f;
        }
        o.pixelMatrix_ = base * (o.space == Space::Canvas ? Affine2{} : o.LocalMatrix());
        for (auto& c : o.children_) LayoutChild(*c, o);
    }
}

void Scene::LayoutChild(SceneObject& o, const SceneObject& parent) {
    if (o.rect) {
        const RectLayout& r = *o.rect;
        Vec2 pSize = parent.rectMax_ - parent.rectMin_;
        Vec2 aMin = parent.rectMin_ + r.anchorMin * pSize;
        Vec2 aMax = parent.rectMin_ + r.anchorMax * pSize;
        // The part between the anchors stretches with the parent: 200 wide with anchors at 0.25
        // and 0.75 and a sizeDelta of 10 gives 0.5 * 200 + 10 = 110. Equal anchors leave just the
        // sizeDelta.
        Vec2 size = (r.anchorMax - r.anchorMin) * pSize + r.sizeDelta;
        Vec2 anchorPoint = Lerp(aMin, aMax, r.pivot.x);
        // Lerp takes one factor for both axes, so y is worked out again with its own pivot.
        anchorPoint.y = Lerp(aMin.y, aMax.y, r.pivot.y);
        if (!r.follow.Empty()) {
            // The target's origin goes to pixels and back into the parent's space, replacing the
            // anchor point; r.position is still added as an offset.
            if (SceneObject* target = r.follow.Resolve(*root_))
                anchorPoint = parent.pixelMatrix_.Inverse().Apply(target->pixelMatrix_.Apply({0, 0}));
        }
        o.layoutPosition_ = anchorPoint + r.position;
        // The rectangle is measured from the pivot: 110 wide runs from -55 to 55 with a pivot of
        // 0.5, and from 0 to 110 with a pivot of 0.
        o.rectMin_ = r.pivot * size * -1.0f;
        o.rectMax_ = (Vec2{1, 1} - r.pivot) * size;
    } else {
        o.rectMin_ = o.size * -0.5f;
        o.rectMax_ = o.size * 0.5f;
    }
    o.pixelMatrix_ = parent.pixelMatrix_ * o.LocalMatrix();
    for (auto& c : o.children_) LayoutChild(*c, o);
}

}  // namespace turfswap
