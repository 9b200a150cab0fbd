/*
 * Plays the recorded board states from the visual queue, one transition at a time. Update advances
 * visualTransition once the waits are over, and StepChange then removes the finished state,
 * refreshes blocks and tiles, and lets React drive characters and sounds from the change in tile
 * counts. The last step goes to PlaybackEnded, which hands over to the turn change, the match
 * result or the hints. With nothing queued, or while a finger is awaited, Idle runs instead.
 */
#include "view/PlaybackDriver.h"

#include "match/MatchScreen.h"
#include "match/MoveManager.h"
#include "opponent/BotPlayer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SpriteRenderer.h"
#include "profile/Prefs.h"
#include "rules/Grid.h"
#include "view/BlockManager.h"
#include "view/SoundControl.h"
#include "view/VisualQueue.h"

#include <cmath>
#include <string>

namespace turfswap {

namespace {
// The blink of the last grey tiles.
constexpr Color kBlinkColor{1, 0.92f, 0.016f, 1};
// The developer key that flashes the board from the top left.
constexpr const char* kFlashKey = "s";
constexpr float kFlashWaveStep = 0.33f;
// A step's shake: one step per this many falling blocks, rounded up.
constexpr float kBlocksPerShake = 3;
}  // namespace

// specialsSpeed is a divisor and must not be 0; a speed of 2 gives 0.5 s plus the pause of the
// special's kind.
float PlaybackDriver::SpecialPause(int32_t special, float specialsSpeed) {
    float pause = 1 / specialsSpeed;
    if (special == kSpecialColorBlock) pause += kColorBlockPause;
    if (special == kSpecialSquareBomb) pause += kSquareBombPause;
    if (special == kSpecialLineBomb) pause += kLineBombPause;
    return pause;
}

void PlaybackDriver::Update(Engine& engine) {
    BlockManager& v = view_;
    const float dt = engine.Clock().UnscaledDeltaTime();
    if (engine.GetInput().GetKeyUp(kFlashKey)) {
        const WorldPoint origin = Grid::GetGridWorldPosition(0, 0, 0);
        for (auto& visual : v.blockVisuals) {
            const Vec2 at = visual->Object().WorldPosition();
            // The value grows with the distance to the right of and below the origin: 2 right and
            // 1 down gives 0.66 + 1 + 0.33 = 1.99.
            visual->whiteFlash = (at.x - origin.x) * kFlashWaveStep + 1 + (origin.y - at.y) * kFlashWaveStep;
        }
    }
    VisualQueue& queue = v.Queue();
    if (!queue.queueExists() || v.waitForFinger) {
        Idle(engine, dt);
        return;
    }
    // Both waits must be over, and they run side by side. The comparison is strict, so even an
    // extra wait of 0 costs a frame after a step, as betweenWaitTime restarts at 0.
    if (v.betweenWaitTime > v.extraWaitBetweenExpl && v.specialExplosionWait < 0) {
        float factor = kPlainStep;
        // These cases win over a falling state, which sets the pace only when at least three
        // states are queued.
        if (v.isFirstVisState || v.skipTurnChange || queue.queueLenght() < 3)
            factor = kFastStep;
        else if (queue.CheckIfDroppingState())
            factor = kFallingStep;
        v.visualTransition += factor * dt * v.animSpeed * v.animTimeScale;
        v.RaiseVisualTick();
        v.UpdateTileAnims();
    } else {
        v.betweenWaitTime += dt * v.animTimeScale;
        v.specialExplosionWait -= dt;
    }
    if (v.visualTransition > 1) StepChange(engine);
    // Raised again so that listeners see the state after a step change, with the transition back
    // at 0, in the same frame.
    v.RaiseVisualTick();
}

void PlaybackDriver::Idle(Engine&, float dt) {
    BlockManager& v = view_;
    MoveManager* match = MoveManager::instance;
    // The next playback then starts at the fast pace; StepChange clears the mark.
    if (match && match->Turn() == match->OwnPlayerType()) v.isFirstVisState = true;
    v.lastEmptyFlash += dt;
    if (match && match->gameStarted && !match->gameOver) {
        v.LerpTileColors(dt);
        const int32_t grey = v.GetTileCounts()[2];
        if (grey >= 1 && grey <= kBlinkMostGrey && v.lastEmptyFlash > kBlinkSeconds && Grid::instance) {
            v.lastEmptyFlash = 0;
            const std::vector<int32_t>& tiles = Grid::instance->tileTypes;
            for (size_t i = 0; i < tiles.size() && i < v.tileRenderers.size(); ++i)
                if (tiles[i] == kTileGrey && v.tileRenderers[i]) v.tileRenderers[i]->color = kBlinkColor;
        }
    }
    // Holds until the first transition of the next playback ends, when StepChange sets the scale
    // to 1.
    v.animTimeScale = kFirstTimeScale;
}

void PlaybackDriver::StepChange(Engine& engine) {
    BlockManager& v = view_;
    VisualQueue& queue = v.Queue();
    v.isFirstVisState = false;
    v.visualTransition = 0;
    v.animTimeScale = 1;
    v.betweenWaitTime = 0;
    v.CleanAnimTiles();
    // Counted before the finished state is removed, so that React can compare both sides of the
    // step.
    const TileCount before = v.GetTileCounts();
    queue.RemoveState(0);
    while (queue.CheckIfDuplicate()) queue.RemoveState(0);
    const bool more = queue.queueExists();
    v.UpdateBlockVisuals();
    v.UpdateTileVisuals(false);
    const int32_t special = queue.DoesCurrentStateHaveSpecialExplosions();
    const TileCount after = v.GetTileCounts();
    v.Effects().Shake(
        static_cast<int32_t>(std::ceil(static_cast<float>(queue.GetExplosionCount()) / kBlocksPerShake)));
    // React reads visualGameWinner, so the game-over state is brought up to date first.
    if (MoveManager::instance) MoveManager::instance->UpdateVisualGameOverState(after);
    React(before, after, special);
    if (more) {
        if (special >= 1) v.specialExplosionWait = SpecialPause(special, v.specialsSpeed);
        return;
    }
    PlaybackEnded(engine);
}

void PlaybackDriver::React(const TileCount& before, const TileCount& after, int32_t special) {
    BlockManager& v = view_;
    MatchScreen* screen = v.screen;
    // Grey tiles taken: the colouring bar strikes on the side of the player who took them.
    if (screen && after[2] < before[2]) {
        const int32_t own = MoveManager::instance ? MoveManager::instance->OwnPlayerType() : 1;
        // If the local player did not gain, the other is taken to have. For own = 2, counts 10, 8,
        // 5 becoming 11, 8, 4 give player 1, so the bar gets side 2.
        const int32_t taker = after[own - 1] > before[own - 1] ? own : OtherPlayer(own);
        screen->AnimateLightning(taker == own ? 1 : 2, special >= 1);
    }
    const int32_t winner = MoveManager::instance ? MoveManager::instance->visualGameWinner : 0;
    if (winner != 0) {
        // The poses are struck once; later steps with a winner skip the reactions below too.
        if (v.winHitDone) return;
        if (screen) {
            screen->CharacterWin(winner == 1 ? 0 : 1);
            screen->CharacterLose(winner == 1 ? 1 : 0);
        }
        v.winHitDone = true;
        return;
    }
    if (special >= 1) {
        if (screen) {
            screen->CharacterHurt(v.visualTurn != 2);
            screen->CharacterPunch(v.visualTurn - 1);
        }
        return;
    }
    if (before[1] < after[1]) {
        if (screen) {
            screen->CharacterAttack(1);
            screen->CharacterNudge(0);
        }
        SoundControl::Play(&SoundControl::Score);
    }
    if (before[0] < after[0]) {
        if (screen) {
            screen->CharacterAttack(0);
            screen->CharacterNudge(1);
        }
        SoundControl::Play(&SoundControl::Score);
    }
}

void PlaybackDriver::PlaybackEnded(Engine& engine) {
    BlockManager& v = view_;
    MoveManager* match = MoveManager::instance;
    Grid* board = Grid::instance;
    const bool tutorial = board && board->tutorial;
    v.Queue().Clear();
    engine.Log(std::string("Animations complete, skip turn change? ") +
               (v.skipTurnChange ? "True" : "False"));
    if (!v.skipTurnChange && match) match->ChangeVisualTurnAfter(0);
    if (v.skipTurnChange && tutorial && BotPlayer::instance) BotPlayer::instance->StartGettingHelpers();
    // Reset only after both uses above, so the skip holds for one playback.
    v.skipTurnChange = false;
    if (match && match->gameOver) {
        const float wait = tutorial ? kTutorialResultSeconds : kResultSeconds;
        v.LaunchResultAfter(wait);
        return;
    }
    if (!board) return;
    const int32_t own = match ? match->OwnPlayerType() : 1;
    engine.Log(std::to_string(board->turn) + ", " + std::to_string(own));
    if (board->turn == own && board->adventureIndex >= 0 && board->adventureIndex < kHintLevels &&
        BotPlayer::instance)
        BotPlayer::instance->GetHelpersAfter(Prefs::waitTillHelp);
}

}  // namespace turfswap
