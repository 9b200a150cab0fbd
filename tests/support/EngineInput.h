// The player's hand on a headless engine in tests: frames of 1/60 s on the
// simulated clock, and presses and releases of the pointer on a pixel or on
// an object's centre, a frame each.
#pragma once

#include "platform/engine/Engine.h"

#include <gtest/gtest.h>

#include <string>

namespace turfswap::test {

inline void StepFrames(Engine& engine, int frames = 1) {
    for (int i = 0; i < frames; ++i) {
        engine.GetInput().BeginFrame();
        engine.Frame(1.0f / 60);
    }
}

// The pixel at the centre of an object's rectangle.
inline Vec2 CentreOf(Engine& engine, const std::string& path) {
    SceneObject* o = engine.Find(path);
    EXPECT_NE(o, nullptr) << path;
    if (!o) return {};
    return o->PixelMatrix().Apply((o->RectMin() + o->RectMax()) * 0.5f);
}

inline void ClickAt(Engine& engine, Vec2 p) {
    engine.GetInput().BeginFrame();
    engine.GetInput().PointerPressed(p);
    engine.Frame(1.0f / 60);
    engine.GetInput().BeginFrame();
    engine.GetInput().PointerReleased(p);
    engine.Frame(1.0f / 60);
}

}  // namespace turfswap::test
