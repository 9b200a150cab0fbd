/*
 * Turns raw pointer and key events into held state, which lasts across frames, and edges, which
 * BeginFrame clears.
 */
#include "platform/engine/Input.h"

namespace turfswap {

void Input::BeginFrame() {
    down_ = up_ = moved_ = false;
    keysDown_.clear();
    keysUp_.clear();
    typed_.clear();
}

void Input::PointerPressed(Vec2 pixel) {
    position_ = pixel;
    // A second press while held moves the pointer but gives no new edge.
    if (!held_) down_ = true;
    held_ = true;
}

void Input::PointerMoved(Vec2 pixel) {
    moved_ = moved_ || !(pixel == position_);
    position_ = pixel;
}

void Input::PointerReleased(Vec2 pixel) {
    position_ = pixel;
    if (held_) up_ = true;
    held_ = false;
}

void Input::KeyPressed(const std::string& key) {
    // Repeated presses of a held key give no further edge.
    if (!keys_.count(key)) keysDown_.insert(key);
    keys_.insert(key);
}

void Input::KeyReleased(const std::string& key) {
    if (keys_.erase(key)) keysUp_.insert(key);
}

}  // namespace turfswap
