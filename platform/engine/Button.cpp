/*
 * Turns a press and release on the object into a click, and sets the sprite's tint and image from
 * the button's state on every Update.
 */
#include "platform/engine/Button.h"

#include "platform/engine/Engine.h"
#include "platform/engine/SpriteRenderer.h"

namespace turfswap {

void Button::PointerUp(Engine& engine, Vec2, bool inside) {
    bool wasPressed = pressed_;
    // Cleared before Click runs, so operations and listeners already see the button released.
    pressed_ = false;
    if (wasPressed && inside) Click(engine);
}

void Button::Click(Engine& engine) {
    if (!interactable) return;
    if (!onClick.empty()) engine.CallOperation(onClick);
    listeners_.Call();
}

void Button::Update(Engine&) {
    SpriteRenderer* sprite = Owner().Get<SpriteRenderer>();
    if (!sprite) return;
    // The sprite's own image is remembered once, before any swap below can overwrite it.
    if (!restImageKnown_) {
        restImage_ = sprite->image;
        restImageKnown_ = true;
    }
    if (!interactable) pressed_ = false;
    sprite->color = !interactable ? disabledColor : (pressed_ ? pressedColor : normalColor);
    const std::string& look = !interactable ? disabledImage : (pressed_ ? pressedImage : restImage_);
    sprite->image = look.empty() ? restImage_ : look;
}

}  // namespace turfswap
