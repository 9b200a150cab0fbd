// The board's effects on screen, as the match scene plugs them into the
// board view: the pieces of exploding blocks, the flash under them, the
// blasts of line and square bombs, a colour block's laser, the flyers that
// carry blocks and tiles to the counters of the in-match interface, the
// screen shake and the white flash wave over the blocks.
//
// Everything is made from the match screen's templates ("Piece", "Flash",
// "LineBlast", "SquareBlast", "Laser", "Beam", "Flyer") under the effect
// parent "World/Effects", whose values give the flyers' balls and trails and
// the pulses' curves (EffectLook); the shake moves "World". All motion runs
// on unscaled frame time, before the board's playback in the frame. While a
// tile flyer is in the air the view counts it (tileFlyers, ownTileFlyers,
// enemyTileFlyers), so the counters wait for it; its landing bumps them.
#pragma once

#include "platform/engine/Engine.h"
#include "platform/engine/Registration.h"
#include "platform/engine/ScreenBindings.h"
#include "view/BoardEffects.h"
#include "view/EffectLook.h"
#include "view/ExplodeEffect.h"
#include "view/Flyer.h"
#include "view/LaserEffect.h"
#include "view/Shaker.h"

#include <memory>
#include <optional>
#include <vector>

namespace turfswap {

class BlockManager;
class Scene;
class SpriteRenderer;

class ScreenEffects final : public BoardEffects, public Behaviour {
public:
    static constexpr float kFlashSpeed = 1.23f;      // the flash plays this much faster than its look
    static constexpr float kBlockFlyerSize = 1.52f;  // a block flyer is bigger than the block
    static constexpr float kTileFlyerSize = 0.2f;    // a tile's ball against the block's size
    static constexpr int kTileFlyerOrder = 40;       // tile flyers draw above plain ones
    static constexpr int kBlockFlyerOrder = 100;     // block flyers above those
    static constexpr float kSwingAngle = 30;         // degrees either way
    static constexpr float kWaveStep = 0.33f;        // the flash wave's delay per world unit

    // Binds the effect parent, the world and the counters in the loaded match screen
    // (throws DataError when they, their values or the templates are missing).
    ScreenEffects(Engine& engine, BlockManager& view);
    ~ScreenEffects() override;
    ScreenEffects(const ScreenEffects&) = delete;
    ScreenEffects& operator=(const ScreenEffects&) = delete;

    static const ScreenBindings<ScreenEffects>& Declaration();

    // ---- BoardEffects ----
    void SpawnExplosion(const BlockVisual& block, const std::string& sprite, BlockVisual* target,
                        bool special) override;
    void SpawnBlaster(Vec2 position, int32_t direction) override;
    void SpawnSquareExplosion(Vec2 position) override;
    void SpawnFiveLaser(Vec2 position, int32_t color) override;
    void SpawnFlyer(const BlockVisual& block, const std::string& sprite, int32_t kind) override;
    void Shake(int32_t magnitude) override;
    void Clear() override;

    // A flash at a world position.
    void SpawnFlash(Vec2 position);
    // The white flash wave over the blocks: from the top left on the local player's turn,
    // from the bottom left otherwise.
    void FlashBlocks();
    // The turn lights' animation runs the wave, while a match is on and not over.
    void FlashHook();
    // Removes the oldest block flyer from the count.
    void DeleteFlyer();

    void Update(Engine& engine) override;

    // ---- reading ----
    // Effects still on screen (pieces, pulses, lasers, flyers).
    size_t Live() const;
    size_t Pieces() const { return pieces_.size(); }
    size_t Lasers() const { return lasers_.size(); }
    const std::vector<std::unique_ptr<Flyer>>& Flyers() const { return flyers_; }
    const std::vector<std::unique_ptr<LaserEffect>>& LaserShots() const { return lasers_; }
    const std::vector<std::unique_ptr<ExplodeEffect>>& PieceList() const { return pieces_; }
    // Block flyers in the air.
    int32_t BlockFlyers() const { return blockFlyers_; }
    Shaker& GetShaker() { return *shaker_; }
    const EffectLook& Look() const { return look_; }

private:
    // A template that swells and fades once.
    struct Pulse {
        SceneObject* object;
        std::vector<SpriteRenderer*> sprites;
        const PulseLook* look;
        Vec2 scale;
        float speed;
        float time;
    };
    Scene& EffectScene();
    SceneObject* Make(const char* templateName, Vec2 position);
    void AddPulse(SceneObject* object, const PulseLook& look, float speed);
    void Land(const Flyer& flyer);
    // The world point a counter of the interface shows at.
    Vec2 CounterPosition(const SceneObject* counter) const;
    void Remove(SceneObject& object);

    Engine& engine_;
    BlockManager& view_;
    EffectLook look_;
    std::vector<std::unique_ptr<ExplodeEffect>> pieces_;
    std::vector<std::unique_ptr<Flyer>> flyers_;
    std::vector<std::unique_ptr<LaserEffect>> lasers_;
    std::vector<Pulse> pulses_;
    int32_t blockFlyers_ = 0;

    // Bound from the screen by Declaration().
    SceneObject* parent_ = nullptr;  // "World/Effects"
    SceneObject* world_ = nullptr;   // what the shake moves
    SceneObject* earlyCounter_ = nullptr;
    SceneObject* leftCounter_ = nullptr;
    SceneObject* rightCounter_ = nullptr;
    std::optional<Shaker> shaker_;

    Registration behaviour_;
    std::vector<Registration> operations_;
};

}  // namespace turfswap
