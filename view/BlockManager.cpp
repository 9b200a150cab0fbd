/*
 * Builds the visible board from the live Grid and keeps it pointed at the state being played.
 * LoadUpGameVisuals works out the geometry in the shared Grid::viewLayout, removes the old view,
 * then copies the block and tile templates cell by cell. SetUpVisualEvent and FlipVisuals work on
 * the visuals that exist when they are called, so they belong after a build. From then on visuals
 * are matched to board records by id, read from the VisualQueue or, when it is empty, from the
 * live board. Update moves blocks and fingers each frame, while RaiseVisualTick advances the
 * hooked blocks separately.
 */
#include "view/BlockManager.h"

#include "match/MatchScreen.h"
#include "match/MoveManager.h"
#include "platform/engine/DataError.h"
#include "platform/engine/SpriteRenderer.h"
#include "rules/Grid.h"
#include "rules/SavedGameText.h"
#include "view/BoardLook.h"
#include "view/VisualQueue.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>

namespace turfswap {

BlockManager* BlockManager::instance = nullptr;
float BlockManager::defAnimSpeed = 0.9f;
float BlockManager::defSpecSpeed = 2.84f;
float BlockManager::distanceBetweenBlocks = 0.009f;
float BlockManager::distanceBetweenSides = 0.11f;

namespace {
// The constructor checks that these three templates exist, so a missing one is reported when the
// view is made and not in the middle of a match.
constexpr const char* kBlockTemplate = "Block";
constexpr const char* kTileTemplate = "Tile";
constexpr const char* kFingerTemplate = "Finger";
// Blast waves reach this many steps and push at most this far in total.
constexpr float kBlastReach = 2.55f;
// Multiplied by the reach, this gives the length of one push, which is the same for every block in
// range.
constexpr float kBlastStrength = 0.023f;
// In world units, not steps. It leaves out a block standing on the blast's centre, which has no
// clear direction and would bring the division close to zero.
constexpr float kBlastClosest = 0.1f;
constexpr float kBlastMostPush = 0.08f;
// Opening pop-in: the delay grows with the distance from the board's middle.
constexpr float kSpawnSpread = 2.2f;
// A finger's hand sits off the cell centre by these fractions of a step.
constexpr Vec2 kFingerOffset{0.2f, -0.47f};
constexpr Vec2 kHintAcrossOffset{-0.33f, 0};

// The file that places the board, for clear errors.
std::string BoardFile(Engine& engine) {
    return (engine.AssetsDir() / BoardLook::kFile).string();
}
}  // namespace

const ScreenBindings<BlockManager>& BlockManager::Declaration() {
    // Built on the first call and shared afterwards; Resolve uses it to fill board_ in each new
    // view.
    static const ScreenBindings<BlockManager> declaration = [] {
        ScreenBindings<BlockManager> d("BlockManager", "match");
        d.Bind(BoardLook::kBoardPath, &BlockManager::board_);
        return d;
    }();
    return declaration;
}

BlockManager::BlockManager(Engine& engine, VisualQueue& queue)
    : engine_(engine), queue_(queue), scaler_(engine) {
    if (!instance) instance = this;
    const ScreenBindings<BlockManager>& declaration = Declaration();
    // This comes before the rest because BoardScene and the reading of the look both dereference
    // board_.
    declaration.Resolve(engine, *this);
    Scene& scene = BoardScene();
    for (const char* name : {kBlockTemplate, kTileTemplate, kFingerTemplate})
        if (!scene.HasTemplate(name))
            throw DataError(BoardFile(engine), std::string("template \"") + name + "\"",
                            "is missing; the board view copies it");
    look_ = BoardLook::Read(board_->values, BoardFile(engine),
                            std::string("object \"") + BoardLook::kBoardPath + "\".values",
                            engine.AssetsDir() / "art");
    extraWaitBetweenExpl = look_.extraWaitBetweenExpl;
    // The view works on its own copy, since mirroring swaps two of its entries.
    teamColors = look_.teamColors;
    ToggleSpeedMode(false);
    visualsHook_ = engine.AddBehaviour(*this);
    driverHook_ = engine.AddBehaviour(driver_, Engine::kLastOrder);
}

BlockManager::~BlockManager() {
    // A view that did not get the slot leaves it alone, so the first view stays reachable.
    if (instance == this) instance = nullptr;
    // The layout is static and outlives the view, so a mirrored view has to reset it for the next
    // board.
    if (flipped) Grid::viewLayout.flipped = false;
}

Scene& BlockManager::BoardScene() {
    Scene* scene = engine_.SceneOf(*board_);
    return scene ? *scene : engine_.CurrentScene();
}

Vec2 BlockManager::CellPosition(float x, float y, float fallAmount) {
    const WorldPoint p = Grid::GetGridWorldPosition(x, y, fallAmount);
    return {p.x, p.y};
}

int32_t BlockManager::OwnPlayer() const {
    return MoveManager::instance ? MoveManager::instance->OwnPlayerType() : 1;
}

// ---- building ----

void BlockManager::LoadUpGameVisuals() {
    Grid* board = Grid::instance;
    // Without a live board the call stops before it touches the layout or the view that is already
    // there.
    if (!board || !board->HasArrays()) {
        engine_.LogError("Board view: no live board to build");
        return;
    }
    GridViewLayout& layout = Grid::viewLayout;
    const Camera& camera = engine_.GetCamera();
    // The margin is 0.11, or 0.51 for the tutorial. With an effective size of 5 and an aspect of
    // 0.5 the width is 2 * 5 * 0.5 - 0.22 = 4.78.
    const float margin = (board->tutorial ? kTutorialMargin : 0) + distanceBetweenSides;
    layout.gridWorldWidth =
        2 * camera.EffectiveSize() * std::min(camera.Aspect(), kWidestAspect) - 2 * margin;
    // A board taller than wide takes the cells of a square board of its height, so that it
    // stands in the square board's place and the interface above and below it stays on screen.
    if (Grid::heigth > Grid::width)
        layout.gridWorldWidth *= static_cast<float>(Grid::width) / static_cast<float>(Grid::heigth);
    // A width of 4.78 over 9 columns gives 0.531 + 0.009 = 0.540 per step. Rows use this step
    // times the squeeze.
    layout.gridStep = layout.gridWorldWidth / static_cast<float>(Grid::width) + distanceBetweenBlocks;
    layout.squeeze = kSqueeze;
    float m = layout.gridWorldWidth / kDesignWidth;
    // The board set-up sets the side offset before every build; the up offset comes from the data.
    layout.sideOffset *= m;
    // The offset from the data grows with the board's width. It stands only when the data gives no
    // middleY, which replaces it below.
    layout.upOffset = look_.upOffset * m;
    // The height of the board's middle above upOffset. Nine rows put the middle at row 4, so a
    // step of 0.54 and a width of 4.78 give 0.835 * 0.54 * 4 - 2.39, about -0.59. Subtracting it
    // from middleY puts the middle exactly there.
    const float rise = layout.squeeze * layout.gridStep * (static_cast<float>(Grid::heigth) * 0.5f - 0.5f) -
                       layout.gridWorldWidth * 0.5f;
    // The camera puts the board where it belongs on screen; in the world its middle stays at one height.
    if (look_.middleY) layout.upOffset = *look_.middleY - rise;
    // The column count is applied only now, because the offsets above depend on the width alone.
    // Six columns make the sprites 9 / 6 = 1.5 times larger than nine would on the same width.
    m *= kDesignColumns / static_cast<float>(Grid::width);
    scaleMultiplier = m;

    // A view left from an earlier board goes first; the build starts unmirrored.
    ResetFlip();
    RemoveViewObjects();
    Scene& scene = BoardScene();
    BuildBlocks(scene);
    BuildTiles(scene);

    const Vec2 middle{0, layout.upOffset + rise};
    engine_.Log("Board middle " + std::to_string(middle.x) + ", " + std::to_string(middle.y));
    // The first and last renderers belong to opposite corners, from which the scaler fits the
    // screen. A slot is null when its tile could not be created, and then the fit is skipped.
    if (!tileRenderers.empty() && tileRenderers.front() && tileRenderers.back()) {
        scaler_.ScaleUI(scaleMultiplier, tileRenderers.front()->Owner(), tileRenderers.back()->Owner(),
                        middle);
        boardExtent = scaler_.BoardExtent();
    }
    tileHalf = tileRenderers.empty() ? 0 : tileRenderers.front()->Owner().size.x * 0.5f;
}

void BlockManager::BuildBlocks(Scene& scene) {
    Grid& board = *Grid::instance;
    for (int32_t x = 0; x < Grid::width; ++x) {
        for (int32_t y = 0; y < Grid::heigth; ++y) {
            SceneObject* object = scene.Instantiate(kBlockTemplate, *board_);
            if (!object) continue;
            object->name = "Block " + std::to_string(x) + "_" + std::to_string(y);
            auto visual = std::make_unique<BlockVisual>(*this, *object);
            const BlockData& cell = board.Block(x, y);
            visual->colorType = cell.colorType;
            visual->specialType = cell.specialType;
            // The id ties this visual to its block for good: UpdateBlockVisuals looks records up
            // by it, wherever the block has moved.
            visual->id = cell.id;
            // With both positions equal the block has no distance to travel at the start.
            visual->lastPosition = visual->targetPosition =
                CellPosition(static_cast<float>(x), static_cast<float>(y), 0);
            blockVisuals.push_back(std::move(visual));
        }
    }
    for (auto& visual : blockVisuals) {
        SceneObject& object = visual->Object();
        object.scale = object.scale * scaleMultiplier;
        // SetDefScale has to run while the object has its full scale; the next line shrinks it to
        // nothing for the opening.
        visual->SetDefScale();
        object.scale = {0, 0};
    }
}

void BlockManager::BuildTiles(Scene& scene) {
    Grid& board = *Grid::instance;
    // The tiles hang beside the board and not under it, so mirroring and removal must handle
    // tileParent separately.
    SceneObject* parent = board_->Parent() ? board_->Parent() : &scene.Root();
    tileParent = &parent->AddChild(std::make_unique<SceneObject>(std::string(kTileParentName)));
    const size_t cells = static_cast<size_t>(Grid::width) * static_cast<size_t>(Grid::heigth);
    // Both lists get a slot for every cell up front, so an index stays valid even if a tile is
    // missing and its renderer remains null.
    targetColors.assign(cells, Color{});
    tileRenderers.assign(cells, nullptr);
    for (int32_t x = 0; x < Grid::width; ++x) {
        for (int32_t y = 0; y < Grid::heigth; ++y) {
            SceneObject* tile = scene.Instantiate(kTileTemplate, *tileParent);
            if (!tile) continue;
            tile->name = "Tile " + std::to_string(x) + "_" + std::to_string(y);
            tile->position = CellPosition(static_cast<float>(x), static_cast<float>(y), 0);
            SpriteRenderer* renderer = tile->Get<SpriteRenderer>();
            if (!renderer) renderer = &tile->Add(std::make_unique<SpriteRenderer>());
            renderer->image = look_.tileSprite;
            renderer->color = TeamColor(board.Tile(x, y));
            const size_t i = static_cast<size_t>(Grid::Index(x, y));
            tileRenderers[i] = renderer;
            // The target starts as the colour already shown, so a new tile has nothing to ease
            // towards.
            targetColors[i] = renderer->color;
        }
    }
    for (SpriteRenderer* renderer : tileRenderers) {
        if (!renderer) continue;
        SceneObject& tile = renderer->Owner();
        tile.scale = tile.scale * scaleMultiplier;
        // Tiles are flattened by the same factor as the row spacing, so they fit the closer rows.
        tile.scale.y *= Grid::viewLayout.squeeze;
    }
}

void BlockManager::SetUpVisualEvent() {
    // The list holds plain pointers into blockVisuals and has to be refilled after each build.
    // Clearing it first keeps a repeated call from hooking a block twice, which would advance it
    // twice per tick.
    tickListeners_.clear();
    for (auto& visual : blockVisuals) tickListeners_.push_back(visual.get());
}

// Call this once per build: every call negates the scales and swaps the colours again.
void BlockManager::FlipVisuals() {
    flipped = true;
    Grid::viewLayout.flipped = true;
    board_->scale.x = -board_->scale.x;
    if (tileParent) tileParent->scale.x = -tileParent->scale.x;
    // The board's negative scale would also mirror the art of its blocks; a second negation on the
    // block cancels that.
    for (auto& visual : blockVisuals) visual->defScale.x = -visual->defScale.x;
    if (teamColors.size() > 2) std::swap(teamColors[1], teamColors[2]);
}

// Runs just before a rebuild discards the old objects, so it restores what outlives them: the
// board's scale, the colours and the flags.
void BlockManager::ResetFlip() {
    if (!flipped) return;
    board_->scale.x = -board_->scale.x;
    if (teamColors.size() > 2) std::swap(teamColors[1], teamColors[2]);
    flipped = false;
    Grid::viewLayout.flipped = false;
}

void BlockManager::SetSpawnAnims() {
    for (auto& visual : blockVisuals) {
        visual->spawn = true;
        // A negative start time acts as the delay: a block 1.1 units from the middle starts at
        // -0.5 and one at 2.2 units starts at -1.
        visual->spawnTime = -visual->Object().position.Length() / kSpawnSpread;
    }
}

void BlockManager::CleanBlocks() {
    for (auto& visual : blockVisuals) visual->Clean();
}

void BlockManager::CleanViewObjects() {
    winHitDone = false;
    // Effects and the win hit are reset here but not by a rebuild, which calls RemoveViewObjects
    // directly. SetEffects never stores null, so no check is needed.
    effects_->Clear();
    RemoveViewObjects();
}

void BlockManager::RemoveViewObjects() {
    Scene& scene = BoardScene();
    scaler_.Release();
    CleanAnimTiles();
    // The pointers are copied first because destroying a child can change the list being walked.
    std::vector<SceneObject*> children;
    for (auto& child : board_->Children()) children.push_back(child.get());
    for (SceneObject* child : children) scene.Destroy(*child);
    if (tileParent) scene.Destroy(*tileParent);
    tileParent = nullptr;
    tileRenderers.clear();
    targetColors.clear();
    // The listeners point into blockVisuals, so they are dropped before their owners.
    tickListeners_.clear();
    blockVisuals.clear();
}

// ---- pointing visuals at a state ----

void BlockManager::LinkVisualsToCurrentState(bool isLast) {
    UpdateBlockVisuals();
    UpdateTileVisuals(isLast);
}

void BlockManager::UpdateBlockVisuals() {
    // An empty queue falls back to the live board, so one of the two must have data before the
    // state is read.
    if (blockVisuals.empty() || (!queue_.queueExists() && (!Grid::instance || !Grid::instance->HasArrays())))
        return;
    StateBlocks blocks = queue_.GetVisualStateBlocks();
    // Each visual takes every record that carries its id, in the board's scan order.
    std::unordered_map<int32_t, std::vector<BlockData*>> byId;
    // One pass over the cells builds the lookup, which spares each visual its own search of the
    // board.
    for (int32_t x = 0; x < Grid::width; ++x)
        for (int32_t y = 0; y < Grid::heigth; ++y) {
            BlockData& record = blocks.At(x, y);
            byId[record.id].push_back(&record);
        }
    for (auto& visual : blockVisuals) {
        auto it = byId.find(visual->id);
        // A visual whose id is not in this state keeps what it was last told.
        if (it == byId.end()) continue;
        // The target comes from the position stored in the record, not from the cell where it was
        // found. With several records, the last one in scan order is applied last.
        for (BlockData* record : it->second)
            visual->SituationUpdated(*record, CellPosition(static_cast<float>(record->positionX),
                                                           static_cast<float>(record->positionY),
                                                           static_cast<float>(record->fallAmount)));
    }
}

void BlockManager::ToggleSpeedMode(bool on) {
    animSpeed = on ? kFastAnimSpeed : defAnimSpeed;
    specialsSpeed = on ? kFastSpecSpeed : defSpecSpeed;
}

void BlockManager::RaiseVisualTick() {
    // Unscaled time keeps the animation independent of the engine's time scale.
    const float dt = engine_.Clock().UnscaledDeltaTime();
    for (BlockVisual* visual : tickListeners_) visual->AnimationUpdate(dt);
}

bool BlockManager::pauseExpAnims() const {
    // At the normal speed of 2.84 the limit is (0.352 + 0.1) * 0.66, about 0.298; at the fast
    // speed of 5 it is 0.198. The pieces are held while more than that is left of the wait.
    return specialExplosionWait > (1 / specialsSpeed + 0.1f) * 0.66f;
}

// ---- reading ----

TileCount BlockManager::GetTileCounts() {
    // While states are queued, the counts follow the one on screen and not the live board. Without
    // a queue or a board they are zero.
    if (queue_.queueExists()) return queue_.GetTileTypeCounts();
    return Grid::instance ? Grid::instance->GetRealTileCount() : TileCount{0, 0, 0};
}

std::array<float, 2> BlockManager::GetDominance() {
    if (queue_.queueExists()) return queue_.GetVisualDominance();
    return Grid::instance ? Grid::instance->GetRealDominance() : std::array<float, 2>{0, 0};
}

// There is no distance limit, so a point far outside the board still yields a block and the caller
// has to judge the range.
BlockVisual* BlockManager::GetNearestBlock(Vec2 worldPosition) {
    BlockVisual* nearest = nullptr;
    float best = std::numeric_limits<float>::max();
    for (auto& visual : blockVisuals) {
        const float distance = (visual->Object().WorldPosition() - worldPosition).Length();
        if (distance < best) {
            best = distance;
            nearest = visual.get();
        }
    }
    return nearest;
}

BlockVisual* BlockManager::GetVisualById(int32_t id) {
    for (auto& visual : blockVisuals)
        if (visual->id == id) return visual.get();
    return nullptr;
}

Color BlockManager::TeamColor(int32_t code) const {
    // Fresh codes are shifted down first; a code still outside the palette, negative ones
    // included, turns grey. An empty palette gives a default colour.
    if (code > 2) code -= kFreshTileOffset;
    if (code < 0 || static_cast<size_t>(code) >= teamColors.size()) code = kTileGrey;
    return teamColors.empty() ? Color{} : teamColors[static_cast<size_t>(code)];
}

// ---- board texts ----

std::string BlockManager::GetBlockDataAsString() const {
    return Grid::instance ? SavedGameText::GetBlockDataAsString(*Grid::instance) : std::string();
}

void BlockManager::SetBlocksFromString(std::string_view text) {
    // This writes to the live grid only; the visuals are not touched in this call.
    if (Grid::instance) SavedGameText::SetBlocksFromString(text, *Grid::instance);
}

std::string BlockManager::GetTileDataAsString() const {
    return Grid::instance ? SavedGameText::GetTileDataAsString(*Grid::instance) : std::string();
}

void BlockManager::SetTilesFromString(std::string_view text) {
    if (Grid::instance) SavedGameText::SetTilesFromString(text, *Grid::instance);
}

// ---- moves on screen ----

void BlockManager::BlastWave(Vec2 worldPosition) {
    // With a step of 0.6 the reach is 1.53, and a block in range is pushed by 1.53 * 0.023, about
    // 0.035, whatever its distance. Falling blocks are left out.
    const float reach = kBlastReach * Grid::viewLayout.gridStep;
    for (auto& visual : blockVisuals) {
        Vec2 v = visual->Object().WorldPosition() - worldPosition;
        // The push is applied inside the board, whose x axis is reversed when mirrored, so the
        // world direction is turned round to match.
        if (flipped) v.x = -v.x;
        const float length = v.Length();
        if (length > kBlastClosest && length < reach && visual->fallAmount <= 0)
            visual->blastWavePush = visual->blastWavePush + v * (reach / length) * kBlastStrength;
    }
    // Pushes from several blasts add up. Three equal ones of 0.035 in one direction make 0.105,
    // which is cut to 0.08 with its direction kept.
    for (auto& visual : blockVisuals) {
        const float length = visual->blastWavePush.Length();
        if (length > kBlastMostPush)
            visual->blastWavePush = visual->blastWavePush * (kBlastMostPush / length);
    }
}

void BlockManager::SpawnSoloFinger(const Move& move, bool tutorial) {
    engine_.Log("Spawning finger");
    Scene& scene = BoardScene();
    SceneObject* object = scene.Instantiate(kFingerTemplate, scene.Root());
    if (!object) return;
    // The opponent swipes with its character's hand.
    if (!tutorial && screen) {
        const std::string hand = screen->OpponentHandSprite();
        if (auto* sprite = object->Get<SpriteRenderer>(); sprite && !hand.empty()) sprite->image = hand;
    }
    auto finger = std::make_unique<SoloFinger>(*this, *object, tutorial);
    // Set only once the finger's object exists, so a failed copy cannot hold the playback.
    if (!tutorial) waitForFinger = true;
    Move shown = move;
    // The finger hangs under the scene root, where the board's mirrored scale does not reach it,
    // so its columns are turned by hand: column 2 of 9 becomes 6.
    if (flipped) {
        shown[0] = Grid::width - 1 - shown[0];
        shown[2] = Grid::width - 1 - shown[2];
    }
    const float step = Grid::viewLayout.gridStep;
    // Equal rows mean a sideways swipe, and a hint for one uses its own offset. All other fingers
    // use the common one.
    const Vec2 offset = (tutorial && move[1] == move[3] ? kHintAcrossOffset : kFingerOffset) * step;
    engine_.Log(std::to_string(step));
    engine_.Log(std::to_string(move[0]) + " " + std::to_string(move[1]) + " " + std::to_string(move[2]) +
                " " + std::to_string(move[3]));
    finger->startPos = CellPosition(static_cast<float>(shown[0]), static_cast<float>(shown[1]), 0) + offset;
    finger->endPos = CellPosition(static_cast<float>(shown[2]), static_cast<float>(shown[3]), 0) + offset;
    object->position = finger->startPos;
    object->scale = {0, 0};
    // The finger keeps the unmirrored move, because the shared board's coordinates never flip.
    finger->moveToBeMade = move;
    fingers_.push_back(std::move(finger));
}

void BlockManager::ClearFingers(bool tutorialOnly) {
    engine_.Log("clearing all fingers");
    Scene& scene = BoardScene();
    std::erase_if(fingers_, [&](const std::unique_ptr<SoloFinger>& finger) {
        if (tutorialOnly && !finger->tutorial) return false;
        // An opponent's finger cleared on its way no longer holds the playback.
        if (!finger->tutorial && !finger->moveMade) waitForFinger = false;
        // The object may already have been destroyed elsewhere, so only a living one is handed to
        // the scene.
        if (!finger->Object().Destroyed()) scene.Destroy(finger->Object());
        return true;
    });
}

void BlockManager::StartShowingTurnChange(bool fakeMove) {
    if (!fakeMove) {
        if (screen) screen->TurnChanged();
        return;
    }
    // A fake move leaves the turn as it is, so the screen is not told; the playback state is set
    // instead.
    skipTurnChange = true;
    visualTransition = 0.99f;
}

void BlockManager::LaunchResultAfter(float seconds) {
    // The outcome is fixed now, so a later change of didWonnered does not alter a result already
    // scheduled.
    const bool won = didWonnered;
    resultCalls_.push_back(engine_.InvokeUnscaled(won ? "BlockManager.LaunchWin" : "BlockManager.LaunchLose",
                                                  seconds,
                                                  [this, won] { won ? LaunchWin() : LaunchLose(); }));
}

void BlockManager::LaunchWin() {
    if (screen) screen->LaunchWinCanvas(true);
}

void BlockManager::LaunchLose() {
    if (screen) screen->LaunchWinCanvas(false);
}

void BlockManager::Update(Engine& engine) {
    const float dt = engine.Clock().UnscaledDeltaTime();
    for (auto& visual : blockVisuals) visual->Update(dt);
    for (auto& finger : fingers_) finger->Update(dt);
    Scene& scene = BoardScene();
    // Finished fingers are removed after all have been updated, so the list does not shrink while
    // the loop above walks it.
    std::erase_if(fingers_, [&](const std::unique_ptr<SoloFinger>& finger) {
        if (!finger->Done()) return false;
        if (!finger->Object().Destroyed()) scene.Destroy(finger->Object());
        return true;
    });
}

}  // namespace turfswap
