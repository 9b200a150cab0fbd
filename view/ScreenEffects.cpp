/*
 * Makes short-lived scene objects from templates and drives them until they end. A spawn call
 * creates an object under the effect parent and stores a record of its motion in one of four
 * lists. Update advances those lists by unscaled time, turns what the records report into flashes,
 * block bumps and counter bumps, and removes finished objects with their records. Tile flyers are
 * also counted on the board view: launching raises a count, landing lowers it, and clearing or
 * destruction resets it. Bindings must be resolved before the look, the templates and the shaker
 * can be set up.
 */
#include "view/ScreenEffects.h"

#include "match/MatchScreen.h"
#include "match/MoveManager.h"
#include "platform/engine/DataError.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/SpriteRenderer.h"
#include "platform/engine/TrailRenderer.h"
#include "rules/Grid.h"
#include "view/BlockManager.h"
#include "view/BlockVisual.h"
#include "view/EffectSteps.h"
#include "view/SoundControl.h"
#include "view/VisualQueue.h"

#include <cmath>
#include <numbers>

namespace turfswap {

namespace {
constexpr const char* kPieceTemplate = "Piece";
constexpr const char* kFlashTemplate = "Flash";
constexpr const char* kLineBlastTemplate = "LineBlast";
constexpr const char* kSquareBlastTemplate = "SquareBlast";
constexpr const char* kLaserTemplate = "Laser";
constexpr const char* kFlyerTemplate = "Flyer";
// Checked as a whole by the constructor, so a missing template fails when the effects are created
// and not at the first explosion that needs it.
constexpr const char* kTemplates[] = {kPieceTemplate,       kFlashTemplate, kLineBlastTemplate,
                                      kSquareBlastTemplate, kLaserTemplate, LaserEffect::kBeamTemplate,
                                      kFlyerTemplate};
constexpr float kLineTurn = 90;  // a vertical line's blast is turned this far
constexpr float kThrowUp[] = {3, 4};
constexpr float kThrowSide = 1;
constexpr float kTorque = 500;
constexpr float kFlyerSpeed[] = {0.9f, 1.1f};
// Degrees in half a circle: the divisor for radians, and the angle that sets the two halves of a
// line blast back to back.
constexpr float kFullTurn = 180;

// Rotates counter-clockwise with y pointing up: (1, 0) turned by 90 becomes (0, 1).
Vec2 Turned(Vec2 v, float degrees) {
    const float r = degrees * std::numbers::pi_v<float> / kFullTurn;
    const float c = std::cos(r), s = std::sin(r);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

// Drops the sign of x only, so an effect made from a mirrored block keeps its size but is not
// mirrored itself.
Vec2 Unmirrored(Vec2 scale) {
    return {std::fabs(scale.x), scale.y};
}
}  // namespace

// Built once on first use and then shared: the constructor resolves the members through it and
// later registers the operations from the same table.
const ScreenBindings<ScreenEffects>& ScreenEffects::Declaration() {
    static const ScreenBindings<ScreenEffects> declaration = [] {
        ScreenBindings<ScreenEffects> d("ScreenEffects", "match");
        d.Bind(EffectLook::kEffectsPath, &ScreenEffects::parent_)
            .Bind("World", &ScreenEffects::world_)
            .Bind("Canvas/Hud/Top/Colouring", &ScreenEffects::earlyCounter_)
            .Bind("Canvas/Hud/Top/LeftBadge/Count", &ScreenEffects::leftCounter_)
            .Bind("Canvas/Hud/Top/RightBadge/Count", &ScreenEffects::rightCounter_)
            .Operation("Disabler.Flash", &ScreenEffects::FlashHook);
        return d;
    }();
    return declaration;
}

ScreenEffects::ScreenEffects(Engine& engine, BlockManager& view) : engine_(engine), view_(view) {
    // Fills the bound pointers. It has to come first, because the following lines dereference
    // parent_ and world_.
    Declaration().Resolve(engine, *this);
    const std::string file = (engine.AssetsDir() / EffectLook::kFile).string();
    look_ = EffectLook::Read(parent_->values, file,
                             std::string("object \"") + EffectLook::kEffectsPath + "\".values",
                             engine.AssetsDir() / "art");
    Scene& scene = EffectScene();
    for (const char* name : kTemplates)
        if (!scene.HasTemplate(name))
            throw DataError(file, "templates", std::string("needs \"") + name + "\"");
    shaker_.emplace(*world_);
    // Registered only after the shaker exists, since Update uses it without a check.
    behaviour_ = engine.AddBehaviour(*this);
    operations_ = Declaration().Register(engine, *this);
}

// The identity check keeps the destructor from unplugging another effects object that has since
// been set on the view.
ScreenEffects::~ScreenEffects() {
    // The objects go with the scene; the view forgets these effects and the flyers they counted.
    if (&view_.Effects() == this) view_.SetEffects(nullptr);
    view_.tileFlyers = view_.ownTileFlyers = view_.enemyTileFlyers = 0;
}

// The scene is looked up from the parent at each call and not stored; a parent that belongs to no
// scene is an error.
Scene& ScreenEffects::EffectScene() {
    Scene* scene = engine_.SceneOf(*parent_);
    if (!scene) throw DataError(EffectLook::kFile, EffectLook::kEffectsPath, "is in no loaded scene");
    return *scene;
}

// May return null, which callers have to check. The position is set in world space after
// parenting, so the effect parent's own transform does not shift it.
SceneObject* ScreenEffects::Make(const char* templateName, Vec2 position) {
    SceneObject* object = EffectScene().Instantiate(templateName, *parent_);
    if (object) object->SetWorldPosition(position);
    return object;
}

// An object already destroyed is skipped, so a record may outlive its object and still be passed
// here.
void ScreenEffects::Remove(SceneObject& object) {
    if (object.Destroyed()) return;
    if (Scene* scene = engine_.SceneOf(object)) scene->Destroy(object);
}

// Accepts the result of Make directly, null included. The sprites of the object and its direct
// children are collected once so they fade together; deeper descendants are not. The look is kept
// as a pointer, so it must outlive the pulse, as the members of look_ do.
void ScreenEffects::AddPulse(SceneObject* object, const PulseLook& look, float speed) {
    if (!object) return;
    Pulse pulse{object, {}, &look, object->scale * view_.scaleMultiplier, speed, 0};
    if (auto* sprite = object->Get<SpriteRenderer>()) pulse.sprites.push_back(sprite);
    for (auto& child : object->Children())
        if (auto* sprite = child->Get<SpriteRenderer>()) pulse.sprites.push_back(sprite);
    // Sets the curve's starting size now, so the object is not drawn at its full template size
    // before its first Update.
    object->scale = pulse.scale * look.size.Evaluate(0);
    pulses_.push_back(std::move(pulse));
}

void ScreenEffects::SpawnExplosion(const BlockVisual& block, const std::string& sprite, BlockVisual* target,
                                   bool special) {
    SceneObject* object = Make(kPieceTemplate, block.Object().WorldPosition());
    if (!object) return;
    object->size = block.Object().size;
    if (auto* renderer = object->Get<SpriteRenderer>()) renderer->image = sprite;
    if (sprite.empty()) object->activeSelf = false;  // nothing to show: the piece only keeps its time
    // Each piece draws its own throw: up to 1 sideways either way, 3 to 4 upwards and a spin of up
    // to 500 either way, so neighbouring blocks do not scatter alike.
    const Vec2 velocity{engine_.RandomRange(-kThrowSide, kThrowSide),
                        engine_.RandomRange(kThrowUp[0], kThrowUp[1])};
    const float torque = engine_.RandomRange(-kTorque, kTorque);
    pieces_.push_back(std::make_unique<ExplodeEffect>(*object, view_.Look().curves.explodeSizeCurve,
                                                      Unmirrored(block.defScale), target, special, velocity,
                                                      torque));
}

void ScreenEffects::SpawnFlash(Vec2 position) {
    AddPulse(Make(kFlashTemplate, position), look_.flash, kFlashSpeed);
}

void ScreenEffects::SpawnBlaster(Vec2 position, int32_t direction) {
    // Two halves, back to back, so the blast runs both ways along the line.
    for (float turn : {0.0f, kFullTurn}) {
        SceneObject* half = Make(kLineBlastTemplate, position);
        if (!half) return;
        // Direction 0 gives 0 and 180 degrees, direction 1 gives 90 and 270.
        half->rotation = static_cast<float>(direction) * kLineTurn + turn;
        AddPulse(half, look_.lineBlast, view_.specialsSpeed);
    }
}

void ScreenEffects::SpawnSquareExplosion(Vec2 position) {
    AddPulse(Make(kSquareBlastTemplate, position), look_.squareBlast, view_.specialsSpeed);
}

void ScreenEffects::SpawnFiveLaser(Vec2 position, int32_t color) {
    VisualQueue& queue = view_.Queue();
    if (!queue.queueExists()) return;
    // Aims by the state before the step, because blocks of the colour may already be gone from the
    // later one. Without a queue there is no such state, and no laser is made.
    StateBlocks before = queue.GetBeforeVisualStateBlocks();
    std::vector<Vec2> targets;
    // Cell positions are in the board's own space; this matrix carries them to world space, where
    // the laser lives.
    const Affine2 board = view_.ViewObject().SpaceMatrix();
    for (int32_t x = 0; x < Grid::width; ++x)
        for (int32_t y = 0; y < Grid::heigth; ++y)
            if (before.At(x, y).colorType == color)
                targets.push_back(
                    board.Apply(BlockManager::CellPosition(static_cast<float>(x), static_cast<float>(y), 0)));
    SceneObject* laser = Make(kLaserTemplate, position);
    if (!laser) return;
    lasers_.push_back(
        std::make_unique<LaserEffect>(*laser, std::move(targets), look_.laserLife, look_.laserSinglesAt));
}

// Takes the centre of the counter's pixel box and maps it through the camera. Halving as float
// keeps odd sizes exact: x 100 and width 51 give 125.5.
Vec2 ScreenEffects::CounterPosition(const SceneObject* counter) const {
    const PixelRect box = counter->PixelBounds();
    const Vec2 pixel{static_cast<float>(box.x) + static_cast<float>(box.w) / 2,
                     static_cast<float>(box.y) + static_cast<float>(box.h) / 2};
    return engine_.GetCamera().PixelToWorld(pixel);
}

void ScreenEffects::SpawnFlyer(const BlockVisual& block, const std::string& sprite, int32_t kind) {
    // Kinds outside the range are dropped here, which lets Land treat its default case as player
    // 2's tile.
    if (kind < kBlockFlyer || kind > kPlayer2TileFlyer) return;
    const SceneObject* counter = kind == kPlayer1TileFlyer   ? leftCounter_
                                 : kind == kPlayer2TileFlyer ? rightCounter_
                                                             : earlyCounter_;
    const Vec2 start = block.Object().WorldPosition();
    const Vec2 end = CounterPosition(counter);
    SceneObject* object = Make(kFlyerTemplate, start);
    if (!object) return;
    auto* renderer = object->Get<SpriteRenderer>();
    TrailRenderer* trail = nullptr;
    // Stops at the first child with a trail; if none has one, `trail` ends up null and the later
    // code skips it.
    for (auto& child : object->Children())
        if ((trail = child->Get<TrailRenderer>())) break;
    Vec2 scale = Unmirrored(block.defScale);
    if (kind == kBlockFlyer) {
        scale = scale * kBlockFlyerSize;
        object->size = block.Object().size;
        if (renderer) {
            renderer->image = sprite;
            renderer->order += kBlockFlyerOrder;
        }
        // A block flies without a trail. The child is removed after the loop over the children has
        // ended, and the pointer is cleared so that the Flyer does not receive a removed trail.
        if (trail) Remove(trail->Owner());
        trail = nullptr;
        ++blockFlyers_;
    } else {
        // The look's lists hold no entry for a block flyer, so kind 1 reads entry 0.
        const size_t entry = static_cast<size_t>(kind - 1);
        scale = scale * kTileFlyerSize;
        if (renderer) {
            renderer->image = look_.glowBall[entry];
            renderer->color = {1, 1, 1, 1};
            if (kind != kGreyTileFlyer) renderer->order += kTileFlyerOrder;
        }
        if (trail) {
            trail->startColor = look_.trailColors[entry];
            // Same colour with zero alpha, so the trail fades out without changing hue.
            trail->endColor = {look_.trailColors[entry].r, look_.trailColors[entry].g,
                               look_.trailColors[entry].b, 0};
            if (kind != kGreyTileFlyer) trail->order += kTileFlyerOrder;
        }
        // Counted only once the object exists, so a failed Make leaves no count that no landing
        // would lower.
        if (kind == kGreyTileFlyer) ++view_.tileFlyers;
        if (kind == kPlayer1TileFlyer) ++view_.ownTileFlyers;
        if (kind == kPlayer2TileFlyer) ++view_.enemyTileFlyers;
    }
    const Vec2 away = start - end;
    const float length = away.Length();
    // Points from the counter back to the block: a start of (3, 4) and an end of (0, 0) give (0.6,
    // 0.8). When both coincide, straight up stands in, which avoids dividing by zero.
    const Vec2 unit = length > 0 ? away * (1 / length) : Vec2{0, 1};
    // Tilting the direction by up to 30 degrees either way gives flyers from the same block
    // different swings.
    const Vec2 swinger = Turned(unit, engine_.RandomRange(-kSwingAngle, kSwingAngle));
    const BlockCurves& curves = view_.Look().curves;
    flyers_.push_back(std::make_unique<Flyer>(*object, trail, curves.swingCurve, curves.flySizeCurve, scale,
                                              start, end, swinger,
                                              engine_.RandomRange(kFlyerSpeed[0], kFlyerSpeed[1]), kind));
}

void ScreenEffects::DeleteFlyer() {
    if (blockFlyers_ > 0) --blockFlyers_;
}

// Settles a finished flyer by its kind. The screen may be absent, in which case the counts still
// fall and only the bumps are left out. Counts stop at zero.
void ScreenEffects::Land(const Flyer& flyer) {
    MatchScreen* screen = view_.screen;
    switch (flyer.tileType) {
        case kBlockFlyer:
            DeleteFlyer();
            if (screen) screen->BumpCounter();
            break;
        case kGreyTileFlyer:
            if (screen) screen->BumpCounter();
            if (view_.tileFlyers > 0) --view_.tileFlyers;
            break;
        case kPlayer1TileFlyer:
            if (view_.ownTileFlyers > 0) --view_.ownTileFlyers;
            if (screen) screen->BumpOwnScore();
            SoundControl::Play(&SoundControl::ScoreCounter);
            break;
        default:
            if (view_.enemyTileFlyers > 0) --view_.enemyTileFlyers;
            if (screen) screen->BumpOtherScore();
            SoundControl::Play(&SoundControl::ScoreCounter);
            break;
    }
}

void ScreenEffects::Shake(int32_t magnitude) {
    // The two random offsets choose where in the noise the shake starts, so equal magnitudes do
    // not repeat the same movement.
    shaker_->Shake(static_cast<float>(magnitude), {engine_.RandomRange(0.0f, Shaker::kNoiseRange),
                                                   engine_.RandomRange(0.0f, Shaker::kNoiseRange)});
}

void ScreenEffects::FlashBlocks() {
    if (view_.blockVisuals.empty()) return;
    const Affine2 board = view_.ViewObject().SpaceMatrix();
    // The first and last cells give the left, bottom and top edges in world units, so the wave
    // follows the board wherever it is placed and however it is scaled.
    const Vec2 origin = board.Apply(BlockManager::CellPosition(0, 0, 0));
    const float top = board
                          .Apply(BlockManager::CellPosition(static_cast<float>(Grid::width - 1),
                                                            static_cast<float>(Grid::heigth - 1), 0))
                          .y;
    const Grid* live = Grid::instance;
    const bool ownTurn = live && live->turn == view_.OwnPlayer();
    for (auto& block : view_.blockVisuals) {
        const Vec2 at = block->Object().WorldPosition();
        const float down = ownTurn ? top - at.y : at.y - origin.y;
        // The delay grows with the distance from the starting corner, which itself gets 1. On the
        // own turn with the origin at (0, 0) and the top at 8, a block at (2, 8) gets 0.66 + 1 =
        // 1.66 and one at (2, 5) gets 2.65, so the wave runs diagonally.
        block->whiteFlash = (at.x - origin.x) * kWaveStep + 1 + down * kWaveStep;
    }
}

void ScreenEffects::FlashHook() {
    const MoveManager* match = MoveManager::instance;
    if (match && match->gameStarted && !match->gameOver) FlashBlocks();
}

void ScreenEffects::Update(Engine& engine) {
    const float dt = engine.Clock().UnscaledDeltaTime();
    // Out of sight: a block's height below the screen's bottom edge.
    const float floor = engine.GetCamera().ViewportToWorld({0, 0}).y - 1;
    // The pause and speed are read once, so all pieces of a frame move under the same conditions.
    const ExplodeEffect::Frame frame{dt, view_.pauseExpAnims(), view_.Look().explAnimSpeed, floor};
    // The predicate runs once per piece, which is why it can also advance it. Nothing called from
    // it may add to pieces_, as the vector is being compacted meanwhile.
    std::erase_if(pieces_, [&](const std::unique_ptr<ExplodeEffect>& piece) {
        SceneObject& object = piece->Object();
        if (object.Destroyed()) return true;
        switch (piece->Update(frame)) {
            case ExplodeEffect::Step::Flying:
                return false;
            case ExplodeEffect::Step::Flash:
                // Goes into pulses_, a different list, which is swept further down, so the new
                // flash already advances in this frame.
                SpawnFlash(object.WorldPosition());
                return false;
            case ExplodeEffect::Step::Arrived:
                // The piece has reached its goal: the block nearest to it reacts, if there is one,
                // and the piece is then removed like one that is gone.
                if (BlockVisual* nearest = view_.GetNearestBlock(object.WorldPosition())) nearest->Bumb();
                break;
            case ExplodeEffect::Step::Gone:
                break;
        }
        Remove(object);
        return true;
    });
    std::erase_if(flyers_, [&](const std::unique_ptr<Flyer>& flyer) {
        if (flyer->Object().Destroyed() || !flyer->Update(dt)) return false;
        Land(*flyer);
        Remove(flyer->Object());
        return true;
    });
    std::erase_if(lasers_, [&](const std::unique_ptr<LaserEffect>& laser) {
        if (laser->Object().Destroyed()) return true;
        // True means the laser is still running, the reverse of a flyer's Update, where true means
        // it has landed. The scene is passed along with the frame time.
        if (laser->Update(EffectScene(), dt)) return false;
        Remove(laser->Object());
        return true;
    });
    std::erase_if(pulses_, [&](Pulse& pulse) {
        if (pulse.object->Destroyed()) return true;
        // Time is a fraction of the look's life: with a life of 0.5 and a speed of 1.23, a frame
        // of 0.1 s adds 0.246.
        pulse.time += dt * pulse.speed / pulse.look->life;
        // The curves see at most 1, while the unclamped time decides the end, so the last step
        // shows the final curve values before removal.
        const float t = Clamp01(pulse.time);
        pulse.object->scale = pulse.scale * StepSize(pulse.look->size.Evaluate(t));
        const float alpha = pulse.look->alpha.Evaluate(t);
        for (SpriteRenderer* sprite : pulse.sprites) sprite->color.a = alpha;
        if (pulse.time < 1) return false;
        Remove(*pulse.object);
        return true;
    });
    shaker_->Update(dt);
}

// Flyers are removed without landing, so no counter is bumped and no sound plays. The counts are
// zeroed here instead, since no landing will lower them. Objects go before the lists, which hold
// the only records of them here.
void ScreenEffects::Clear() {
    for (auto& piece : pieces_) Remove(piece->Object());
    for (auto& flyer : flyers_) Remove(flyer->Object());
    for (auto& laser : lasers_) Remove(laser->Object());
    for (auto& pulse : pulses_) Remove(*pulse.object);
    pieces_.clear();
    flyers_.clear();
    lasers_.clear();
    pulses_.clear();
    blockFlyers_ = 0;
    view_.tileFlyers = view_.ownTileFlyers = view_.enemyTileFlyers = 0;
    shaker_->Stop();
}

// Pieces without a sprite count too, as they still keep their time; a running shake does not.
size_t ScreenEffects::Live() const {
    return pieces_.size() + flyers_.size() + lasers_.size() + pulses_.size();
}

}  // namespace turfswap
