/*
 * Answers a burst with a copy of the flash template and animates the copies until they fade.
 * SpawnExplosion adds an entry to flashes_, and Update, run as an engine behaviour, ages the
 * entries, then destroys the object and drops the entry at the end of its life.
 */
#include "view/FlashEffects.h"

#include "platform/engine/SpriteRenderer.h"
#include "view/BlockManager.h"
#include "view/BlockVisual.h"

#include <cmath>

namespace turfswap {

namespace {
constexpr const char* kFlashTemplate = "Flash";
constexpr float kSpecialSize = 1.6f;  // a special's flash is bigger
}  // namespace

FlashEffects::FlashEffects(Engine& engine, BlockManager& view) : engine_(engine), view_(view) {
    behaviour_ = engine.AddBehaviour(*this);
}

void FlashEffects::SpawnExplosion(const BlockVisual& block, const std::string&, BlockVisual*, bool special) {
    Scene* scene = engine_.SceneOf(view_.ViewObject());
    if (!scene || !scene->HasTemplate(kFlashTemplate)) return;
    SceneObject* object = scene->Instantiate(kFlashTemplate, scene->Root());
    if (!object) return;
    object->SetWorldPosition(block.Object().WorldPosition());
    // A height of -0.5 counts as 0.5, so the flash is not turned over; for a special it becomes
    // 0.5 * 1.6 = 0.8.
    const float size = std::fabs(block.defScale.y) * (special ? kSpecialSize : 1);
    const Vec2 scale = object->scale * size;
    object->scale = scale;
    flashes_.push_back({object, object->Get<SpriteRenderer>(), scale, 0});
}

void FlashEffects::Update(Engine& engine) {
    const float dt = engine.Clock().UnscaledDeltaTime();
    std::erase_if(flashes_, [&](Flash& flash) {
        if (flash.object->Destroyed()) return true;
        flash.age += dt;
        const float t = Clamp01(flash.age / kSeconds);
        // Scaled from the stored start, as scaling the current size would compound: at 0.125 s t
        // is 0.5, the size 1.3 times the start and the opacity 0.5.
        flash.object->scale = flash.scale * (1 + kSwell * t);
        if (flash.sprite) flash.sprite->color.a = 1 - t;
        if (t < 1) return false;
        if (Scene* scene = engine.SceneOf(*flash.object)) scene->Destroy(*flash.object);
        return true;
    });
}

}  // namespace turfswap
