// What the player did this frame, as plain data: the primary pointer (the
// first touch or the left mouse button) with its press and release edges, keys
// by name ("escape" is the back key), and text typed into a focused field.
// The engine fills it from SDL events or from a headless input script.
#pragma once

#include "platform/engine/Math.h"

#include <set>
#include <string>

namespace turfswap {

class Input {
public:
    // Clears this frame's edges and typed text (called before new events).
    void BeginFrame();
    // Primary pointer events, in pixels.
    void PointerPressed(Vec2 pixel);
    void PointerMoved(Vec2 pixel);
    void PointerReleased(Vec2 pixel);
    // Key events by lower-case name ("escape", "s", "return", "backspace").
    void KeyPressed(const std::string& key);
    void KeyReleased(const std::string& key);
    // Text typed this frame (UTF-8).
    void TextTyped(const std::string& text) { typed_ += text; }

    bool PointerHeld() const { return held_; }
    bool PointerDown() const { return down_; }
    bool PointerUp() const { return up_; }
    Vec2 PointerPosition() const { return position_; }
    bool PointerMovedThisFrame() const { return moved_; }
    bool GetKey(const std::string& key) const { return keys_.count(key) > 0; }
    bool GetKeyDown(const std::string& key) const { return keysDown_.count(key) > 0; }
    bool GetKeyUp(const std::string& key) const { return keysUp_.count(key) > 0; }
    // The back key (escape, or a phone's back button) went down this frame.
    bool BackPressed() const { return GetKeyDown("escape") || GetKeyDown("ac back"); }
    const std::string& Typed() const { return typed_; }
    const std::set<std::string>& KeysDownThisFrame() const { return keysDown_; }

private:
    bool held_ = false, down_ = false, up_ = false, moved_ = false;
    Vec2 position_;
    std::set<std::string> keys_, keysDown_, keysUp_;
    std::string typed_;
};

}  // namespace turfswap
