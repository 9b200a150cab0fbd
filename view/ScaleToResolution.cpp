/*
 * Keeps a side object's scale equal to an eased base times a capped screen-shape factor and, in
 * the tutorial, an extra growth. The settings read from the object's values seed the base, the
 * constructor applies it once, and each frame moves it toward its target before the scale is
 * written. The base lives in defScale, which the easing overwrites, so it is a starting value only
 * until the first eased frame.
 */
#include "view/ScaleToResolution.h"

#include "match/MoveManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/JsonReader.h"
#include "platform/engine/SceneObject.h"
#include "rules/Grid.h"
#include "view/BlockManager.h"

#include <algorithm>

namespace turfswap {

SideScale SideScale::Read(const SceneObject& object, const std::string& file, const std::string& entry) {
    SideScale side;
    if (!object.values.is_object() || !object.values.contains(kValues)) return side;
    const JsonReader r = JsonReader(file, entry, object.values).At(kValues);
    r.ExpectKeys({"defScale", "maxScale", "flip", "disableScaleChanger"});
    side.defScale = r.Number("defScale", side.defScale);
    side.maxScale = r.Number("maxScale", side.maxScale);
    // Zero would make the object vanish and a negative value would turn it over; mirroring is left
    // to `flip`.
    if (side.defScale <= 0) r.At("defScale").Fail("must be above 0");
    if (side.maxScale <= 0) r.At("maxScale").Fail("must be above 0");
    side.flip = r.Bool("flip", false);
    side.disableScaleChanger = r.Bool("disableScaleChanger", false);
    return side;
}

ScaleToResolution::ScaleToResolution(Engine& engine, SceneObject& object, const SideScale& settings)
    : defScale(settings.defScale),
      maxScale(settings.maxScale),
      flip(settings.flip),
      disableScaleChanger(settings.disableScaleChanger),
      object_(object) {
    Apply(engine);
    hook_ = engine.AddBehaviour(*this);
}

float ScaleToResolution::TargetScale(int32_t visualTurn, bool flip, bool flipped) {
    const int32_t side = flip ? 2 : 1;
    // With `flipped` the test is inverted: at visualTurn 1 the side without `flip` gets 0.9
    // normally but 0.8 when flipped.
    const bool shown = flipped ? visualTurn != side : visualTurn == side;
    return shown ? kTurnScale : kIdleScale;
}

float ScaleToResolution::AspectFactor(float aspect, float maxScale) {
    // An aspect of 0.45 gives 0.8; 0.75 gives about 1.33, which a maxScale of 1.1 cuts to 1.1.
    return std::min(aspect / kDesignAspect, maxScale);
}

void ScaleToResolution::Update(Engine& engine) {
    if (!disableScaleChanger) {
        const BlockManager* view = BlockManager::instance;
        const float target = view ? TargetScale(view->visualTurn, flip, view->flipped) : kTurnScale;
        // The clamp stops a long frame from overshooting: 0.1 s covers 0.4 of the remaining gap,
        // 0.25 s or more lands on the target.
        const float t = std::clamp(kEaseRate * engine.Clock().UnscaledDeltaTime(), 0.0f, 1.0f);
        defScale += (target - defScale) * t;
    }
    Apply(engine);
}

void ScaleToResolution::Apply(Engine& engine) {
    const MoveManager* match = MoveManager::instance;
    const bool tutorial = match && match->gameStarted && Grid::instance && Grid::instance->tutorial;
    const float s =
        defScale * AspectFactor(engine.GetCamera().Aspect(), maxScale) * (tutorial ? kTutorialGrowth : 1);
    // Only x is negated, so the mirroring is left to right. The tutorial growth comes after the
    // cap and can exceed maxScale.
    object_.scale = {flip ? -s : s, s};
}

}  // namespace turfswap
