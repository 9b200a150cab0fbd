// One loaded screen: a tree of named scene objects under a hidden root, the
// templates that code copies at run time, and the animation clips its
// animators play. Objects are found by path from the top-level objects
// ("Canvas/Box/ItemBg/Icon"). Destroyed objects leave the tree at once and are
// freed at the end of the frame, so code that still holds them this frame is safe.
#pragma once

#include "platform/engine/AnimationClip.h"
#include "platform/engine/Camera.h"
#include "platform/engine/SceneObject.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace turfswap {

class Scene {
public:
    Scene();
    ~Scene();

    std::string name;     // the screen's name from its data file
    Camera camera;        // camera set-up the screen asks for (size, position, background)
    int buildIndex = -1;  // position in engine.json's "scenes", -1 when not listed
    // A scene that loading another one in place of all leaves loaded (an overlay over
    // every screen); it still goes with UnloadScene.
    bool keptAcrossLoads = false;

    // The hidden root; its children are the top-level objects.
    SceneObject& Root() { return *root_; }
    // The object at a path from the top level; none when absent.
    SceneObject* Find(std::string_view path) { return root_->Find(path); }
    // Appends a top-level object.
    SceneObject& AddTopLevel(std::unique_ptr<SceneObject> object);

    // Registers a template under its name (replacing an older one).
    void AddTemplate(std::string templateName, std::unique_ptr<SceneObject> prototype);
    bool HasTemplate(const std::string& templateName) const { return templates_.count(templateName) > 0; }
    // A fresh copy of a template under a parent; none for an unknown template.
    SceneObject* Instantiate(const std::string& templateName, SceneObject& parent);
    // A fresh copy of any object under a parent.
    SceneObject& Instantiate(const SceneObject& original, SceneObject& parent);

    // Takes an object (and its subtree) out of the scene; it is freed at frame end.
    void Destroy(SceneObject& object);
    // Frees what was destroyed during the frame.
    void FlushDestroyed();

    // Animation clips by name.
    void AddClip(AnimationClip clip);
    const AnimationClip* Clip(const std::string& clipName) const;

    // Computes every object's pixel map and rectangle for the camera.
    void Layout(const Camera& camera);

private:
    void LayoutChild(SceneObject& object, const SceneObject& parent);

    std::unique_ptr<SceneObject> root_;
    std::map<std::string, std::unique_ptr<SceneObject>> templates_;
    std::map<std::string, AnimationClip> clips_;
    std::vector<std::unique_ptr<SceneObject>> graveyard_;
};

}  // namespace turfswap
