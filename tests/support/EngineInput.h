// The player's hand on a headless engine in tests: frames of 1/60 s on the
// simulated clock, and presses and releases of the pointer on a pixel or on
// an object's centre, a frame each, and swipes between two places of the world.
#pragma once

#include "platform/engine/Engine.h"

#include <gtest/gtest.h>

#include <functional>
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

// A swipe from one place of the world most of the way to another (a cell's place toward its
// neighbour's): press, a frame, move, a frame, release, each a frame; `afterFrame` runs after
// each of the five.
inline void SwipeWorld(Engine& engine, Vec2 from, Vec2 to, const std::function<void()>& afterFrame = {}) {
    const Vec2 end = from + (to - from) * 0.6f;
    auto frame = [&](void (Input::*edge)(Vec2), Vec2 world) {
        engine.GetInput().BeginFrame();
        if (edge) (engine.GetInput().*edge)(engine.GetCamera().WorldToPixel(world));
        engine.Frame(1.0f / 60);
        if (afterFrame) afterFrame();
    };
    frame(&Input::PointerPressed, from);
    frame(nullptr, {});
    frame(&Input::PointerMoved, end);
    frame(nullptr, {});
    frame(&Input::PointerReleased, end);
}

}  // namespace turfswap::test
