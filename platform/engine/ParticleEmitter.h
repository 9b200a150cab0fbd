// A simple particle system: particles emitted at a rate and in bursts from
// the object's position, flying at a random speed and angle under gravity,
// growing or shrinking and fading between two colours over their lifetime.
// Particles live in the object's space, so they stay behind when it moves.
#pragma once

#include "platform/engine/Drawable.h"

#include <vector>

namespace turfswap {

class ParticleEmitter : public Drawable {
public:
    ParticleEmitter() : Drawable("Effects") {}
    std::string image;           // art of one particle; empty = solid squares
    bool playing = true;         // emits at `rate` while set
    float rate = 20;             // particles per second while playing
    int maxParticles = 300;      // oldest particles are not replaced beyond this
    Vec2 lifetime{0.6f, 1.2f};   // seconds, min and max
    Vec2 speed{1, 3};            // units per second, min and max
    Vec2 angle{0, 360};          // degrees, min and max (0 = right, 90 = up)
    float gravity = -4;          // vertical acceleration, units per second squared
    Vec2 startSize{0.3f, 0.3f};  // size at birth and death
    float endSize = 0.05f;
    Color startColor;
    Color endColor{1, 1, 1, 0};

    std::unique_ptr<Component> Clone() const override;
    void Update(Engine& engine) override;
    void Draw(Renderer& r, const DrawPlacement& p) override;
    // Emits a number of particles at once.
    void Burst(Engine& engine, int count);
    // Live particles.
    size_t Count() const { return particles_.size(); }
    // Removes every particle.
    void Clear() { particles_.clear(); }

private:
    struct Particle {
        Vec2 position, velocity;
        float age, life, size;
    };
    std::vector<Particle> particles_;
    float owed_ = 0;
};

}  // namespace turfswap
