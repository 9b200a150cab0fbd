// The base of everything that can be attached to a scene object: renderers,
// widgets, animators, particle emitters. A component is copied with its object
// when a template is instantiated, updated once per frame while its object is
// active, and may take part in drawing and pointer handling.
#pragma once

#include "platform/engine/Math.h"

#include <memory>
#include <string>

namespace turfswap {

class Engine;
class SceneObject;
class Renderer;

// What a drawing component needs to place itself: the map from its object's
// local units to pixels and the object's rectangle in local units.
struct DrawPlacement {
    Affine2 toPixels;  // object local units -> pixels
    Vec2 rectMin;      // bottom-left of the object's rectangle, local units
    Vec2 rectMax;      // top-right of the object's rectangle, local units
};

class Component {
public:
    virtual ~Component() = default;
    // The object this component belongs to.
    SceneObject& Owner() const { return *owner_; }
    // A copy for a new object (templates); the copy is attached by the caller.
    virtual std::unique_ptr<Component> Clone() const = 0;
    // Per-frame work while the object is active.
    virtual void Update(Engine&) {}
    // True for components that draw (sprites, text, particles, trails).
    virtual bool Draws() const { return false; }
    // Sorting layer name and order within it; later draws on top.
    virtual const std::string& SortingLayer() const;
    virtual int SortingOrder() const { return 0; }
    // Draws this component.
    virtual void Draw(Renderer&, const DrawPlacement&) {}
    // The colour that animations and tweens tint, none when the component has none.
    virtual Color* TintColor() { return nullptr; }
    // True for components that take the primary pointer (widgets).
    virtual bool TakesPointer() const { return false; }
    // Pointer pressed on this component's object (pixel position).
    virtual void PointerDown(Engine&, Vec2) {}
    // Pointer moved while pressed on this object.
    virtual void PointerDrag(Engine&, Vec2) {}
    // Pointer released; inside tells whether it was still over the object.
    virtual void PointerUp(Engine&, Vec2, bool /*inside*/) {}
    // The engine took the focus away (a press elsewhere, or another widget).
    virtual void FocusLost(Engine&) {}
    // True for widgets that take typed text while focused.
    virtual bool WantsText() const { return false; }
    // Text typed and keys pressed while this widget has the focus.
    virtual void TextTyped(Engine&, const std::string&) {}
    virtual void KeyPressed(Engine&, const std::string&) {}

private:
    friend class SceneObject;
    SceneObject* owner_ = nullptr;
};

}  // namespace turfswap
