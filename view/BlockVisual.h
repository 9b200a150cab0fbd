// The on-screen block of one board cell. The board view makes one per cell
// for the whole match; an exploded block's record goes to the top of its
// column and is refilled there, so the same visual falls back in as the new
// block. A visual takes the records of the states being played
// (SituationUpdated), moves from its start to its target as the playback
// advances (AnimationUpdate), and on its own frame update runs the looks that
// do not wait for playback: the opening pop-in, the flash, the glow of a
// special, the wobble of a rigged block, the hint's bump and the push of
// nearby explosions.
//
// A plain object owned by the board view, which updates every visual each
// frame; the scene object it moves holds the block's sprite, child 0 the
// glow (sprite and sparks) and child 1 the sparks of the opponent's specials.
#pragma once

#include "platform/engine/Math.h"
#include "rules/BlockData.h"

#include <cstdint>
#include <string>

namespace turfswap {

class BlockManager;
class ParticleEmitter;
class SceneObject;
class SpriteRenderer;

class BlockVisual {
public:
    // Sorting orders on the board's layer.
    static constexpr int kBlockOrder = 0;
    static constexpr int kGlowOrder = -2;
    static constexpr int kSpecialOrder = 5;
    static constexpr int kSpecialGlowOrder = 2;

    BlockVisual(BlockManager& view, SceneObject& object);
    BlockVisual(const BlockVisual&) = delete;
    BlockVisual& operator=(const BlockVisual&) = delete;

    SceneObject& Object() const { return object_; }
    // The image the block shows now; empty while it shows none.
    const std::string& Sprite() const;
    // The block's special belongs to the local player.
    bool IsMine() const;

    // ---- state of the last record ----
    int32_t colorType = 0;    // 1..5; 0 or less: no block
    int32_t specialType = 0;  // special code
    int32_t id = 0;           // the record it follows
    int32_t owner = 0;        // the special's owner
    bool isHorizontal = false;
    bool riggedToExplode = false;
    bool helperShake = false;
    bool movedBlock = false;
    int32_t fallAmount = 0;  // the record was refilled and falls in

    // ---- motion and look ----
    Vec2 lastPosition;       // local start of the transition
    Vec2 targetPosition;     // local end of the transition
    Vec2 defScale{1, 1};     // full scale; x negated in the mirrored view
    float scaleAdd = 0;      // extra relative size
    float timeOffset = 0;    // head start of this block's transition
    float skipHalfAnim = 0;  // head start the input gives the swiped block
    bool spawn = false;      // the opening pop-in runs
    float spawnTime = 0;     // its progress (negative: still waiting)
    float liveTime = 0;      // seconds since the pop-in ended
    float whiteFlash = 0;    // flash progress, counts down
    Vec2 blastWavePush;      // push wanted by nearby explosions
    Vec2 actualBlastPush;    // push applied, follows the wanted one
    float blastWaveLerpSpeed = 40;
    Vec2 glowDefScale{1, 1};
    bool started = false;

    // Places the block at its target, chooses its sprite and notes the glow's size.
    void StartUp();
    // A new record of the state being shown, with its cell's position raised by its fall.
    void SituationUpdated(const BlockData& record, Vec2 position);
    // One tick of the playback, dt the unscaled frame time.
    void AnimationUpdate(float dt);
    // The per-frame looks, dt the unscaled frame time.
    void Update(float dt);
    // The next transition starts where the block stands.
    void Clean();
    // The current scale becomes the full scale.
    void SetDefScale();
    // The pieces of a combo reached the special it formed.
    void Bumb() { scaleAdd += kBumb; }

private:
    static constexpr float kBumb = 0.45f;
    void ChooseSprite();
    void StartEffects(const BlockData& record);
    void SetOpacity(float opacity);

    BlockManager& view_;
    SceneObject& object_;
    SpriteRenderer* sprite_ = nullptr;
    SceneObject* glow_ = nullptr;
    SpriteRenderer* glowSprite_ = nullptr;
    ParticleEmitter* ownSparks_ = nullptr;
    ParticleEmitter* enemySparks_ = nullptr;
    bool shown_ = false;  // the sprite is visible
};

}  // namespace turfswap
