// A named object of a scene tree: transform, active flag, children, components
// and the tuning values its data file gives it. Objects are found by path
// ("Box/ItemBg/Icon"), copied from templates and destroyed by the Scene.
// Interface objects carry a RectLayout that anchors them inside their parent's
// rectangle; world objects are placed by position alone.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/ObjectPath.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace turfswap {

// Anchoring of an interface object inside its parent's rectangle.
struct RectLayout {
    Vec2 anchorMin{0.5f, 0.5f};  // fraction of the parent rectangle for the lower-left anchor
    Vec2 anchorMax{0.5f, 0.5f};  // fraction of the parent rectangle for the upper-right anchor
    Vec2 pivot{0.5f, 0.5f};      // fraction of the own rectangle that the position refers to
    Vec2 position;               // offset of the pivot from the anchor point, design units
    Vec2 sizeDelta{100, 100};    // size beyond the anchors' span, design units
    ObjectPath follow;           // scene path of an object whose screen point replaces the anchor point
};

// Which base map a top-level object's subtree uses.
enum class Space { World, Canvas };

class SceneObject {
public:
    explicit SceneObject(std::string name);
    ~SceneObject();
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;

    std::string name;                                  // unique among siblings for path look-ups
    bool activeSelf = true;                            // own active flag
    Vec2 position;                                     // local position (world objects)
    Vec2 scale{1, 1};                                  // local scale
    float rotation = 0;                                // local rotation, degrees counter-clockwise
    Vec2 size;                                         // drawing size of a world object, local units
    std::optional<RectLayout> rect;                    // set on interface objects
    Space space = Space::World;                        // read on top-level objects only
    nlohmann::json values = nlohmann::json::object();  // tuning values from the data file

    // The parent, none for a top-level object.
    SceneObject* Parent() const { return parent_; }
    // Children in drawing order.
    const std::vector<std::unique_ptr<SceneObject>>& Children() const { return children_; }
    // Takes ownership of a child and appends it; returns it.
    SceneObject& AddChild(std::unique_ptr<SceneObject> child);
    // Releases a child from this object; empty when it is not a child.
    std::unique_ptr<SceneObject> ReleaseChild(SceneObject& child);
    // Index among the parent's children.
    int SiblingIndex() const;
    // Moves this object to a sibling position (0 = drawn first).
    void SetSiblingIndex(int index);
    // The descendant at a slash-separated path of names; none when absent.
    SceneObject* Find(std::string_view path);
    // The path of names from the top-level object.
    std::string Path() const;
    // Own flag and every ancestor's.
    bool ActiveInHierarchy() const;
    // Marked by Scene::Destroy; skipped by everything from then on.
    bool Destroyed() const { return destroyed_; }
    // A count that moves whenever any scene tree changes shape (an object
    // added, taken out, destroyed or moved among its siblings), so that a
    // kept path lookup (ObjectPath) knows when to look again.
    static std::uint64_t TreeGeneration();
    // Path lookups (Find) made so far, for checking that per-frame code makes none.
    static std::uint64_t PathLookups();

    // The position used by animations: the anchored position on interface objects.
    Vec2& AnimatedPosition() { return rect ? rect->position : position; }
    // Local transform relative to the parent (rect objects use the laid-out position).
    Affine2 LocalMatrix() const;
    // Map from this object's local units to its space (world units or design units).
    Affine2 SpaceMatrix() const;
    // Position in its space (world units for world objects).
    Vec2 WorldPosition() const { return SpaceMatrix().Apply({0, 0}); }
    // Places the object at a position of its space.
    void SetWorldPosition(Vec2 p);
    // Map to pixels and rectangle, as computed by the last layout pass.
    const Affine2& PixelMatrix() const { return pixelMatrix_; }
    Vec2 RectMin() const { return rectMin_; }
    Vec2 RectMax() const { return rectMax_; }
    // The on-screen bounding box of this object's rectangle (last layout).
    PixelRect PixelBounds() const;
    // Whether a pixel lies in this object's rectangle (last layout).
    bool ContainsPixel(Vec2 pixel) const;

    // Attaches a component; returns it.
    template <class T>
    T& Add(std::unique_ptr<T> component) {
        T& ref = *component;
        Attach(std::move(component));
        return ref;
    }
    // The first component of a type, none when absent.
    template <class T>
    T* Get() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

    // Deep copy of this object, its components and children (a template copy).
    std::unique_ptr<SceneObject> Clone() const;

private:
    friend class Scene;
    friend class LayoutPass;
    void Attach(std::unique_ptr<Component> component);

    SceneObject* parent_ = nullptr;
    std::vector<std::unique_ptr<SceneObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    bool destroyed_ = false;
    Vec2 layoutPosition_;  // local position computed from the rect layout
    Affine2 pixelMatrix_;
    Vec2 rectMin_, rectMax_;
};

}  // namespace turfswap
