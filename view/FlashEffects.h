// A small stand-in for the board's effects until the full set exists: every
// block that bursts leaves a soft flash that swells and fades in a quarter of
// a second. The flash is a copy of the match screen's "Flash" template; the
// other effects do nothing here.
#pragma once

#include "platform/engine/Engine.h"
#include "platform/engine/Registration.h"
#include "view/BoardEffects.h"

#include <vector>

namespace turfswap {

class BlockManager;
class SpriteRenderer;

class FlashEffects final : public BoardEffects, public Behaviour {
public:
    static constexpr float kSeconds = 0.25f;  // a flash's life
    static constexpr float kSwell = 0.6f;     // it grows by this share of its size

    FlashEffects(Engine& engine, BlockManager& view);

    void SpawnExplosion(const BlockVisual& block, const std::string& sprite, BlockVisual* target,
                        bool special) override;
    void Update(Engine& engine) override;
    // Flashes on screen.
    size_t Showing() const { return flashes_.size(); }

private:
    struct Flash {
        SceneObject* object;
        SpriteRenderer* sprite;
        Vec2 scale;
        float age;
    };
    Engine& engine_;
    BlockManager& view_;
    std::vector<Flash> flashes_;
    Registration behaviour_;
};

}  // namespace turfswap
