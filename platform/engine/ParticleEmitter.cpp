/*
 * Simulates and draws short-lived particles. Update ages, moves and removes them, then turns the
 * rate into whole births that go through Burst, the same way in as a direct call. Draw derives
 * size and colour from age over life.
 */
#include "platform/engine/ParticleEmitter.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Renderer.h"

#include <cmath>
#include <numbers>

namespace turfswap {

std::unique_ptr<Component> ParticleEmitter::Clone() const {
    auto copy = std::make_unique<ParticleEmitter>(*this);
    copy->particles_.clear();
    copy->owed_ = 0;
    return copy;
}

void ParticleEmitter::Burst(Engine& engine, int count) {
    Vec2 origin = Owner().WorldPosition();
    // At the limit the rest of the burst is dropped, not postponed.
    for (int i = 0; i < count && static_cast<int>(particles_.size()) < maxParticles; ++i) {
        float a = engine.RandomRange(angle.x, angle.y) * std::numbers::pi_v<float> / 180.0f;
        float v = engine.RandomRange(speed.x, speed.y);
        particles_.push_back({origin,
                              {std::cos(a) * v, std::sin(a) * v},
                              0,
                              engine.RandomRange(lifetime.x, lifetime.y),
                              engine.RandomRange(startSize.x, startSize.y)});
    }
}

void ParticleEmitter::Update(Engine& engine) {
    float dt = engine.Clock().DeltaTime();
    for (auto& p : particles_) {
        p.age += dt;
        p.velocity.y += gravity * dt;
        p.position = p.position + p.velocity * dt;
    }
    // Removal comes before emission, so the places freed here are open to this frame's births.
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.life; });
    if (!playing) return;
    // The fraction is carried over: at rate 20 and 0.016 s a frame adds 0.32, so the fourth
    // reaches 1.28, emits one and keeps 0.28.
    owed_ += rate * dt;
    int whole = static_cast<int>(owed_);
    owed_ -= static_cast<float>(whole);
    Burst(engine, whole);
}

void ParticleEmitter::Draw(Renderer& r, const DrawPlacement& p) {
    // Particles are kept in the object's space; map that space to pixels.
    Affine2 spaceToPixels = p.toPixels * Owner().SpaceMatrix().Inverse();
    for (const auto& q : particles_) {
        float t = q.life > 0 ? q.age / q.life : 1;
        // Halved because the image spans -s to s.
        float s = Lerp(q.size, endSize, t) * 0.5f;
        Affine2 at = spaceToPixels * Affine2::TRS(q.position, 0, {1, 1});
        r.DrawImage(image, at, {-s, -s}, {s, s}, Lerp(startColor, endColor, t));
    }
}

}  // namespace turfswap
