// The board view: one block visual and one tile sprite per cell, the
// geometry that turns cells into world positions, the tile colours and their
// fills, the swipe fingers, and the playback of recorded board states (the
// driver, PlaybackDriver, runs last in every frame on this view's state).
//
// The view is built per match (LoadUpGameVisuals) from the match screen's
// "Block" and "Tile" templates under the board object "World/Board"; its
// tiles hang under "Tile Parent", made beside the board. The second online
// player sees it mirrored (FlipVisuals) while every coordinate stays the
// shared board's. It reaches the match controller, the live board and the
// computer through their instances, the in-match interface through
// `screen`, and asks `effects` for the effects of a move.
#pragma once

#include "platform/engine/Engine.h"
#include "platform/engine/Registration.h"
#include "platform/engine/ScreenBindings.h"
#include "rules/BoardTypes.h"
#include "view/BlockVisual.h"
#include "view/BoardEffects.h"
#include "view/BoardLook.h"
#include "view/PlaybackDriver.h"
#include "view/SoloFinger.h"
#include "view/TileOverlay.h"
#include "view/UIScaler.h"

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace turfswap {

class MatchScreen;
class Scene;
class SpriteRenderer;
class VisualQueue;

class BlockManager : public Behaviour {
public:
    static BlockManager* instance;

    // Speeds of normal mode.
    static float defAnimSpeed;
    static float defSpecSpeed;
    // Added to every step, and the margin on each side of the board (world units).
    static float distanceBetweenBlocks;
    static float distanceBetweenSides;
    // Speeds of fast mode.
    static constexpr float kFastAnimSpeed = 8;
    static constexpr float kFastSpecSpeed = 5;
    // Rows are this much closer than columns.
    static constexpr float kSqueeze = 0.835f;
    // The board is never wider than on a 9:16 screen.
    static constexpr float kWidestAspect = 0.5625f;
    // Extra margin of the tutorial board on each side.
    static constexpr float kTutorialMargin = 0.4f;
    // The board width and the column count the sprites are drawn for.
    static constexpr float kDesignWidth = 5.485f;
    static constexpr float kDesignColumns = 9;
    // Name of the object the tiles hang under.
    static constexpr std::string_view kTileParentName = "Tile Parent";

    // Registers the view's behaviours and binds its objects in
    // the loaded match screen (throws DataError when they or its templates are missing).
    BlockManager(Engine& engine, VisualQueue& queue);
    ~BlockManager() override;
    BlockManager(const BlockManager&) = delete;
    BlockManager& operator=(const BlockManager&) = delete;

    // The screen the view binds.
    static const ScreenBindings<BlockManager>& Declaration();

    // ---- plugged in by the wiring ----
    MatchScreen* screen = nullptr;  // the in-match interface; none: nothing is told
    // The effects of a move; none: the do-nothing defaults.
    void SetEffects(BoardEffects* effects) { effects_ = effects ? effects : &noEffects_; }
    BoardEffects& Effects() { return *effects_; }

    // ---- runtime state ----
    SceneObject* tileParent = nullptr;                       // "Tile Parent"
    std::vector<SpriteRenderer*> tileRenderers;              // per cell, x * height + y
    std::vector<Color> targetColors;                         // per cell, the colour its tile heads for
    std::vector<std::unique_ptr<BlockVisual>> blockVisuals;  // x outer, y inner
    std::vector<TileOverlay> tileAnims;                      // fills of the transition being shown
    std::vector<Color> teamColors;                           // per tile code; 1 and 2 swapped when mirrored
    float tileHalf = 0;                                      // half the tile sprite's width, tile units
    float scaleMultiplier = 1;                               // the sprites' scale for this board
    std::array<float, 2> boardExtent{0, 0};  // world height of the board's bottom and top edges
    bool flipped = false;                    // mirrored for the second online player
    bool didWonnered = false;                // the local player won
    int32_t visualTurn = 1;                  // the player whose turn is shown
    float animSpeed = 0.9f;
    float specialsSpeed = 2.84f;
    // Playback state (see PlaybackDriver).
    float visualTransition = 0;
    float betweenWaitTime = 0;
    float extraWaitBetweenExpl = 0;
    float specialExplosionWait = 0;
    float animTimeScale = 1;
    bool isFirstVisState = false;
    bool skipTurnChange = false;
    bool winHitDone = false;
    bool waitForFinger = false;
    float lastEmptyFlash = 0;
    // Flyers in the air carrying a grey tile, the local player's tile, the opponent's.
    int32_t tileFlyers = 0;
    int32_t ownTileFlyers = 0;
    int32_t enemyTileFlyers = 0;

    // ---- building ----
    // Computes the geometry and builds blocks, tiles and the board's background.
    void LoadUpGameVisuals();
    // Hooks every block visual to the playback's tick.
    void SetUpVisualEvent();
    // Mirrors the view for the second online player, and undoes it.
    void FlipVisuals();
    void ResetFlip();
    // Starts the opening pop-in, outer blocks later.
    void SetSpawnAnims();
    // Every block's next transition starts where it stands.
    void CleanBlocks();
    // Removes every block visual and the tiles at once.
    void CleanViewObjects();

    // ---- pointing visuals at a state ----
    void LinkVisualsToCurrentState(bool isLast);
    void UpdateBlockVisuals();
    void UpdateTileVisuals(bool isLast);
    // The fills at the transition's progress, and their removal.
    void UpdateTileAnims();
    void CleanAnimTiles();
    // Idle tiles ease towards their target colours.
    void LerpTileColors(float dt);
    void ToggleSpeedMode(bool on);
    // The playback's tick: every hooked block visual advances.
    void RaiseVisualTick();
    // The pieces of a special explosion wait during the first part of its pause.
    bool pauseExpAnims() const;

    // ---- reading ----
    // [player 1, player 2, grey] as shown: the played state, or the live board.
    TileCount GetTileCounts();
    std::array<float, 2> GetDominance();
    // The block visual nearest a world position (the first wins ties); none without blocks.
    BlockVisual* GetNearestBlock(Vec2 worldPosition);
    BlockVisual* GetVisualById(int32_t id);
    // The board position of cell [x, y] raised by fallAmount cells (local to the view's object).
    static Vec2 CellPosition(float x, float y, float fallAmount);
    // The colour of a tile code as shown (fresh codes read as their player's).
    Color TeamColor(int32_t code) const;

    // ---- board texts of saved games (the live board) ----
    std::string GetBlockDataAsString() const;
    void SetBlocksFromString(std::string_view text);
    std::string GetTileDataAsString() const;
    void SetTilesFromString(std::string_view text);

    // ---- moves on screen ----
    // Pushes the blocks around an explosion at a world position outwards.
    void BlastWave(Vec2 worldPosition);
    // Shows a finger for [x1, y1, x2, y2]; an opponent's (tutorial false) holds the playback.
    void SpawnSoloFinger(const Move& move, bool tutorial);
    // Removes every finger, or only the hint fingers.
    void ClearFingers(bool tutorialOnly);
    const std::vector<std::unique_ptr<SoloFinger>>& Fingers() const { return fingers_; }
    // The board has recorded a move; fakeMove: a swap without combo, which changes no turn.
    void StartShowingTurnChange(bool fakeMove);
    // Opens the result, won or lost as `didWonnered` says, after seconds of unscaled time.
    void LaunchResultAfter(float seconds);
    // Open the result, won or lost.
    void LaunchWin();
    void LaunchLose();

    // ---- for the visuals, the driver and the input ----
    Engine& GetEngine() { return engine_; }
    VisualQueue& Queue() { return queue_; }
    const BoardLook& Look() const { return look_; }
    SceneObject& ViewObject() { return *board_; }
    // The fitter of the screen around the board.
    UIScaler& Scaler() { return scaler_; }
    // The local player's number (1 while no match controller exists).
    int32_t OwnPlayer() const;

    // Block visuals and fingers, once per frame.
    void Update(Engine& engine) override;

private:
    // Destroys the block visuals, the tiles and their fills at once.
    void RemoveViewObjects();
    void BuildBlocks(Scene& scene);
    void BuildTiles(Scene& scene);
    void SpawnOverlays(int32_t x, int32_t y, int32_t code, const std::vector<int32_t>& before,
                       const std::vector<int32_t>& current);
    void AddOverlay(int32_t x, int32_t y, int32_t kind, Color color);
    Scene& BoardScene();

    Engine& engine_;
    VisualQueue& queue_;
    BoardEffects noEffects_;
    BoardEffects* effects_ = &noEffects_;
    std::vector<BlockVisual*> tickListeners_;  // the visuals SetUpVisualEvent hooked
    std::vector<std::unique_ptr<SoloFinger>> fingers_;
    BoardLook look_;  // from the board's values
    PlaybackDriver driver_{*this};

    // Bound from the screen by Declaration().
    SceneObject* board_ = nullptr;
    UIScaler scaler_;  // fits the screen around the board as built

    // Last, so they are released first.
    std::vector<Registration> resultCalls_;
    Registration visualsHook_, driverHook_;
};

}  // namespace turfswap
