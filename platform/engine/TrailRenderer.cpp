/*
 * Keeps a history of the owner's positions, newest first, and draws it as a ribbon of triangles.
 * Update ages, drops and adds points; Draw only reads them and needs at least two.
 */
#include "platform/engine/TrailRenderer.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Renderer.h"

namespace turfswap {

std::unique_ptr<Component> TrailRenderer::Clone() const {
    auto copy = std::make_unique<TrailRenderer>(*this);
    // The clone starts without history, or its ribbon would reach back along the original's path.
    copy->points_.clear();
    return copy;
}

void TrailRenderer::Update(Engine& engine) {
    float dt = engine.Clock().DeltaTime();
    // New points enter at the front with age 0, so the oldest are at the back and expire there.
    for (auto& p : points_) p.age += dt;
    while (!points_.empty() && points_.back().age > time) points_.pop_back();
    Vec2 here = Owner().WorldPosition();
    if (points_.empty() || (here - points_.front().position).Length() >= minDistance)
        points_.push_front({here, 0});
}

void TrailRenderer::Draw(Renderer& r, const DrawPlacement& p) {
    if (points_.size() < 2 || time <= 0) return;
    Affine2 spaceToPixels = p.toPixels * Owner().SpaceMatrix().Inverse();
    std::vector<ColorVertex> tris;
    auto edge = [&](size_t i, Vec2& left, Vec2& right, Color& c) {
        Vec2 a = points_[i > 0 ? i - 1 : 0].position,
             b = points_[i + 1 < points_.size() ? i + 1 : i].position;
        Vec2 dir = b - a;
        float len = dir.Length();
        Vec2 normal = len > 0 ? Vec2{-dir.y / len, dir.x / len} : Vec2{0, 1};
        // With time 0.5, a point aged 0.25 has t 0.5, halfway between the start and end widths and
        // colours.
        float t = Clamp01(points_[i].age / time);
        float half = Lerp(startWidth, endWidth, t) * 0.5f;
        left = spaceToPixels.Apply(points_[i].position + normal * half);
        right = spaceToPixels.Apply(points_[i].position - normal * half);
        c = Lerp(startColor, endColor, t);
    };
    Vec2 l0, r0, l1, r1;
    Color c0, c1;
    edge(0, l0, r0, c0);
    for (size_t i = 1; i < points_.size(); ++i) {
        edge(i, l1, r1, c1);
        // Each pair of neighbouring points adds two triangles sharing an edge, so 3 points give 12
        // vertices.
        tris.insert(tris.end(), {{l0, c0}, {r0, c0}, {l1, c1}, {r0, c0}, {r1, c1}, {l1, c1}});
        l0 = l1, r0 = r1, c0 = c1;
    }
    r.DrawTriangles(tris);
}

}  // namespace turfswap
