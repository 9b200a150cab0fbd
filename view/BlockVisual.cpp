/*
 * Turns the records of one cell into motion and looks on its scene object. A record first starts
 * its effects from the looks the block still has, then sets the two ends of the next move and
 * picks the new images. While the queue plays, AnimationUpdate places the block between those
 * ends; once it is empty, Update holds it at the target. Both build the scale from defScale and
 * scaleAdd and share the explosion push, so a change to one usually concerns the other.
 */
#include "view/BlockVisual.h"

#include "match/MoveManager.h"
#include "platform/engine/ParticleEmitter.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/SpriteRenderer.h"
#include "rules/Grid.h"
#include "view/BlockManager.h"
#include "view/BoardLook.h"
#include "view/SoundControl.h"
#include "view/VisualQueue.h"

#include <cmath>

namespace turfswap {

namespace {
// Sprite() returns a reference, so its empty result must be an object that outlives the call.
const std::string kNoSprite;
constexpr float kGlowShare = 0.925f;       // the glow's full size against its size at start
constexpr float kBecomingSpecial = -0.2f;  // a new special waits small for its pieces
constexpr float kSpawnSpeed = 2;
constexpr float kBlastDecay = 6.5f;
constexpr float kFlashSpeed = 5;
constexpr float kFlashDepth = 0.33f;
constexpr float kFlashDone = 0.01f;
constexpr float kGlowPulse = 0.03f;
constexpr float kGlowPulseRate = 5;
constexpr float kWobbleDegrees = 5;
constexpr float kWobbleRate = 21;
constexpr float kRiggedPulse = 0.05f;
constexpr float kRiggedPulseRate = 26;
constexpr float kRiggedPulsePhase = 0.5f;
constexpr float kLightningChance = 2;  // in 100, each frame
constexpr float kHintBump = 1.4f;
constexpr float kHintBumpRate = 1.5f;
constexpr float kScaleEasing = 3.3f;
constexpr float kFallMargin = 0.1f;  // a fall moves down by more than sideways, by this much at least
// Glow entries of a set: colour block, square bomb, vertical line, horizontal line.
constexpr size_t kColorBlockGlow = 0;
constexpr size_t kSquareBombGlow = 1;
constexpr size_t kVerticalLineGlow = 2;
constexpr size_t kHorizontalLineGlow = 3;
constexpr size_t kHorizontalLines = 5;  // horizontal line bombs follow the vertical ones

Vec2 ScaleBy(Vec2 scale, float factor) {
    return scale * factor;
}

// A curve played over and over: the hint's bump repeats for as long as the hint shows.
float Looped(const Curve& curve, float time) {
    // A curve that is empty or ends at time 0 is evaluated directly, since fmod by 0 gives no
    // number. With a last key at 0.5, time 1.2 is read at 0.2.
    const float span = curve.Empty() ? 0 : curve.Keys().back().time;
    return curve.Evaluate(span > 0 ? std::fmod(time, span) : time);
}
}  // namespace

// The order of the children decides their roles. Missing children or components leave null
// pointers, which the later code tests before use.
BlockVisual::BlockVisual(BlockManager& view, SceneObject& object) : view_(view), object_(object) {
    sprite_ = object.Get<SpriteRenderer>();
    const auto& children = object.Children();
    if (!children.empty()) {
        glow_ = children[0].get();
        glowSprite_ = glow_->Get<SpriteRenderer>();
        ownSparks_ = glow_->Get<ParticleEmitter>();
    }
    if (children.size() > 1) enemySparks_ = children[1]->Get<ParticleEmitter>();
}

// The reference follows the renderer's image, so a caller that needs the old name after
// ChooseSprite must copy it, as StartEffects does.
const std::string& BlockVisual::Sprite() const {
    return sprite_ && shown_ ? sprite_->image : kNoSprite;
}

bool BlockVisual::IsMine() const {
    return owner == view_.OwnPlayer();
}

// Runs once, from the first Update or the first record, whichever comes sooner. A second run would
// shrink the glow's noted size again.
void BlockVisual::StartUp() {
    started = true;
    object_.position = targetPosition;
    ChooseSprite();
    if (glow_) glowDefScale = ScaleBy(glow_->scale, kGlowShare);
}

void BlockVisual::SituationUpdated(const BlockData& record, Vec2 position) {
    if (!started) StartUp();
    // A block turned special during play waits small for the pieces of its combo.
    if (record.specialType > 0 && specialType == 0 && spawnTime > 1) {
        // Update eases only a scaleAdd of 0 or more, so the block stays at 80% size until Bumb
        // adds 0.45. That leaves 0.25, which then eases away.
        scaleAdd = kBecomingSpecial;
        SoundControl::Play(&SoundControl::special);
    }
    if (record.exploded) view_.BlastWave(object_.WorldPosition());
    // Must come before the fields below are overwritten: the effects need the old image, colour,
    // line direction and position.
    StartEffects(record);

    if (record.fallAmount > 0) {
        // A refilled block starts above its column and falls in.
        object_.position = position;
        lastPosition = position;
        targetPosition = BlockManager::CellPosition(static_cast<float>(record.positionX),
                                                    static_cast<float>(record.positionY), 0);
    } else {
        // Starts from the old target, not from where the object stands, so an explosion push still
        // applied does not shift the block's path.
        lastPosition = targetPosition;
        targetPosition = position;
    }
    // Update leaves the rotation alone while the queue plays, so a tilt left by the rigged wobble
    // has to be cleared here.
    object_.rotation = 0;
    object_.scale = defScale * (1 + scaleAdd);

    colorType = record.colorType;
    specialType = record.specialType;
    id = record.id;
    owner = record.blockOwner;
    isHorizontal = record.isHorizontal;
    riggedToExplode = record.riggedToExplode;
    helperShake = record.helperShake;
    movedBlock = record.movedBlock;
    fallAmount = record.fallAmount;
    timeOffset = 0;

    // The head start stays set until AnimationUpdate sees the transition pass 1, so each record
    // arriving before that gets it too.
    if (skipHalfAnim > 0) {
        timeOffset += skipHalfAnim;
        object_.position = lastPosition + (targetPosition - lastPosition) *
                                              view_.Look().curves.dropCurve.Evaluate(timeOffset);
    }
    ChooseSprite();
}

namespace {
// The first tutorial board keeps its counters still: nothing flies to them.
bool FlyersOff() {
    const Grid* board = Grid::instance;
    return board && board->tutorial && Grid::Tutorial().Current() == 0;
}
}  // namespace

// Expects the fields of the previous record to be still in place. An exploded special gets its
// blast and a burst; any other record may start a burst or block flyer, plus tile flyers, which do
// not depend on the block having exploded.
void BlockVisual::StartEffects(const BlockData& record) {
    BoardEffects& effects = view_.Effects();
    const bool flyers = !FlyersOff();
    const Vec2 at = object_.WorldPosition();
    // The block's looks before this record: what exploded.
    const std::string sprite = Sprite();
    const int32_t special = record.specialExploded;
    if (special <= 0) {
        if (record.exploded) {
            if (record.flyer) {
                if (flyers) effects.SpawnFlyer(*this, sprite, BoardEffects::kBlockFlyer);
            } else {
                // Without a formed special the target is null and the pieces have nothing to fly
                // into.
                BlockVisual* target =
                    record.formedSpecial ? view_.GetVisualById(record.formedSpecial->id) : nullptr;
                effects.SpawnExplosion(*this, sprite, target, false);
            }
        }
        if (!flyers) return;
        if (record.tileFlyer) effects.SpawnFlyer(*this, sprite, BoardEffects::kGreyTileFlyer);
        if (record.tileFlyer1) effects.SpawnFlyer(*this, sprite, BoardEffects::kPlayer1TileFlyer);
        if (record.tileFlyer2) effects.SpawnFlyer(*this, sprite, BoardEffects::kPlayer2TileFlyer);
        return;
    }
    if (special == kSpecialLineBomb) {
        effects.SpawnBlaster(at, isHorizontal ? 0 : 1);
        SoundControl::Play(&SoundControl::LineExplosion);
    } else if (special == kSpecialSquareBomb) {
        effects.SpawnSquareExplosion(at);
        SoundControl::Play(&SoundControl::Bomb);
    } else if (special == kSpecialColorBlock) {
        effects.SpawnFiveLaser(at, colorType);
        SoundControl::Play(&SoundControl::AllColors);
    }
    effects.SpawnExplosion(*this, sprite, nullptr, true);
}

void BlockVisual::AnimationUpdate(float dt) {
    const float transition = view_.visualTransition;
    // The offset speeds up the move: with 0.5 the block arrives at transition 2/3, and the clamp
    // holds it there for the rest.
    const float p = Clamp01(transition * (1 + timeOffset));
    const Vec2 move = targetPosition - lastPosition;
    // Moving one unit straight down counts as a fall (1 > 0.1); moving one unit sideways does not
    // (0 > 1.1 fails).
    const bool falling = lastPosition.y - targetPosition.y > std::fabs(move.x) + kFallMargin;
    const BlockCurves& curves = view_.Look().curves;
    if (!falling) {
        // The applied push chases the wanted one, which Update lets fade. Falling blocks skip this
        // and follow the drop curve alone.
        actualBlastPush = Lerp(actualBlastPush, blastWavePush, blastWaveLerpSpeed * dt);
        object_.position = lastPosition + move * p + actualBlastPush;
        object_.scale = defScale * (1 + scaleAdd);
    } else {
        // The drop curve should end at 1, or the fall stops short of or beyond the target.
        object_.position = lastPosition + move * curves.dropCurve.Evaluate(p);
        const Vec2 scale = defScale * (1 + scaleAdd);
        object_.scale = {scale.x * curves.dropSqueezeXCurve.Evaluate(p),
                         scale.y * curves.dropSqueezeYCurve.Evaluate(p)};
    }
    if (transition > 1) skipHalfAnim = 0;
}

void BlockVisual::Update(float dt) {
    if (!started) StartUp();
    const BlockCurves& curves = view_.Look().curves;
    // Until the pop-in ends, no other look runs. From 0 it takes half a second; a start of -0.5
    // adds a quarter second of waiting, during which the clamp keeps the curve at its start.
    if (spawnTime < 1) {
        if (spawn) spawnTime += kSpawnSpeed * dt;
        object_.scale = defScale * curves.spawnCurve.Evaluate(Clamp01(spawnTime));
        return;
    }
    liveTime += dt;
    blastWavePush = blastWavePush * (1 - kBlastDecay * dt);

    if (whiteFlash > kFlashDone) {
        whiteFlash -= kFlashSpeed * dt;
        // A flash of 1 dims the block to 0.67 opacity and recovers in about 0.2 seconds. Values of
        // 1 or more show full opacity until they count down below 1.
        SetOpacity(whiteFlash > 0 && whiteFlash < 1 ? 1 - kFlashDepth * whiteFlash : 1);
    } else {
        whiteFlash = 0;
        SetOpacity(1);
    }
    if (specialType > 0 && glow_)
        glow_->scale = glowDefScale * (1 + kGlowPulse * std::sin(kGlowPulseRate * liveTime));

    // During playback the position belongs to AnimationUpdate, so only the scale is set here.
    if (view_.Queue().queueExists()) {
        object_.scale = defScale * (1 + scaleAdd);
    } else {
        // The shared game time keeps all rigged or hinted blocks in step, unlike the glow, which
        // pulses on each block's own liveTime.
        const float g = MoveManager::instance ? MoveManager::instance->gameTime : 0;
        if (riggedToExplode) {
            object_.rotation = kWobbleDegrees * std::sin(kWobbleRate * g);
            object_.scale =
                defScale * (1 + kRiggedPulse * std::sin(kRiggedPulseRate * g + kRiggedPulsePhase) + scaleAdd);
            // The chance is drawn per frame, so the rate follows the frame rate: at 60 frames a
            // second, about 1.2 sparks a second.
            if (view_.GetEngine().RandomRange(0.0f, 100.0f) < kLightningChance)
                view_.Effects().Lightning(*this);
        } else if (helperShake) {
            object_.scale =
                defScale * (1 + kHintBump * Looped(curves.bumbCurve, kHintBumpRate * g) + scaleAdd);
        } else {
            object_.rotation = 0;
            object_.scale = defScale * (1 + scaleAdd);
        }
        actualBlastPush = Lerp(actualBlastPush, blastWavePush, blastWaveLerpSpeed * dt);
        object_.position = targetPosition + actualBlastPush;
    }
    // A negative value is left alone: it marks a special still waiting for its pieces.
    if (scaleAdd >= 0) scaleAdd = Lerp(scaleAdd, 0.0f, kScaleEasing * dt);
}

// With both ends equal the move is zero, so the block stays put whatever the transition says.
void BlockVisual::Clean() {
    targetPosition = lastPosition = object_.position;
}

// Call it at the resting size: an extra size present now would become part of every later scale.
void BlockVisual::SetDefScale() {
    defScale = object_.scale;
}

// A cell without a block stays invisible even though Update sets an opacity each frame.
void BlockVisual::SetOpacity(float opacity) {
    if (sprite_) sprite_->color.a = shown_ ? opacity : 0;
}

// Reads the colour, special, owner and direction fields, so it must run after they change.
void BlockVisual::ChooseSprite() {
    const BoardLook& look = view_.Look();
    shown_ = colorType > 0 && colorType <= kColorCount;
    // Colours count from 1 and the image lists from 0; without a block the index falls back to 0
    // to stay in range.
    const size_t colour = shown_ ? static_cast<size_t>(colorType - 1) : 0;
    if (sprite_) {
        if (shown_) sprite_->image = look.typeSprites[colour];
        sprite_->color.a = shown_ ? 1 : 0;
    }
    const bool special = shown_ && specialType > 0;
    const bool mine = IsMine();
    if (glowSprite_) {
        // A plain block keeps its glow object but makes it fully transparent.
        glowSprite_->color = special ? look.glowColors[mine ? 0 : 1] : Color{1, 1, 1, 0};
        glowSprite_->order = special ? kSpecialGlowOrder : kGlowOrder;
    }
    if (ownSparks_) ownSparks_->playing = special && mine;
    if (enemySparks_) enemySparks_->playing = special && !mine;
    if (sprite_) sprite_->order = special ? kSpecialOrder : kBlockOrder;
    if (!special) return;
    // The sets go by side, not player number: p1 is the local player's look, p2 the opponent's.
    const SpecialSprites& set = mine ? look.p1 : look.p2;
    std::string image;
    std::string glow;
    if (specialType == kSpecialColorBlock) {
        image = set.colorBomb[colour];
        glow = set.glow[kColorBlockGlow];
    } else if (specialType == kSpecialSquareBomb) {
        image = set.squareBomb[colour];
        glow = set.glow[kSquareBombGlow];
    } else if (specialType == kSpecialLineBomb) {
        // Colour 3 has index 2, so its vertical bomb uses image 2 and its horizontal one image 7.
        image = set.lineBomb[isHorizontal ? colour + kHorizontalLines : colour];
        glow = set.glow[isHorizontal ? kHorizontalLineGlow : kVerticalLineGlow];
    }
    // An unknown special code leaves both names empty, and the images already set stay.
    if (sprite_ && !image.empty()) sprite_->image = image;
    if (glowSprite_ && !glow.empty()) glowSprite_->image = glow;
}

}  // namespace turfswap
