// The timing heart of a move on screen. Every frame, after all other
// per-frame work, the driver either keeps the idle board tidy (tile colours
// easing, the blink of the last grey tiles) or plays the recorded states of
// the board one after another: it pauses before each step and around special
// explosions, advances the transition, swaps in the next state when a
// transition completes, lets the characters react to gains, shakes the
// screen, and when the last state has been shown hands the turn change to
// the match controller or opens the result after a short wait.
//
// Its state lives on the board view (BlockManager), which owns the driver and
// registers it last in the frame.
#pragma once

#include "platform/engine/Behaviour.h"
#include "rules/BoardTypes.h"

#include <cstdint>

namespace turfswap {

class BlockManager;

class PlaybackDriver : public Behaviour {
public:
    // Step factors of a transition: the first of a move, a swap without combo
    // and the last two states; a step with falling blocks; any other step.
    static constexpr float kFastStep = 5.55f;
    static constexpr float kFallingStep = 2.8f;
    static constexpr float kPlainStep = 1.0f;
    // The first transition after an idle frame runs this much faster.
    static constexpr float kFirstTimeScale = 1.5f;
    // The last grey tiles blink this often while the board is idle.
    static constexpr float kBlinkSeconds = 1.6f;
    static constexpr int32_t kBlinkMostGrey = 3;
    // Extra pause of a special explosion by its code, on top of 1 / specialsSpeed.
    static constexpr float kColorBlockPause = 0.075f;
    static constexpr float kSquareBombPause = -0.12f;
    static constexpr float kLineBombPause = -0.15f;
    // The wait before the result opens, and on the tutorial board.
    static constexpr float kResultSeconds = 0.9f;
    static constexpr float kTutorialResultSeconds = 0.1f;
    // Adventure levels below this index show move hints.
    static constexpr int32_t kHintLevels = 10;

    explicit PlaybackDriver(BlockManager& view) : view_(view) {}

    void Update(Engine& engine) override;
    // The pause a special explosion of a code (1..4) adds after its step.
    static float SpecialPause(int32_t special, float specialsSpeed);

private:
    // The board is idle (nothing queued, or an opponent's finger still moving).
    void Idle(Engine& engine, float dt);
    // The transition being shown is complete: the next state, reactions, the end of playback.
    void StepChange(Engine& engine);
    void React(const TileCount& before, const TileCount& after, int32_t special);
    void PlaybackEnded(Engine& engine);

    BlockManager& view_;
};

}  // namespace turfswap
