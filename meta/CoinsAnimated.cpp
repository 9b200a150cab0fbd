/*
 * Launches reward flyers, moves them frame by frame and settles them as they land. SpawnFlyer adds
 * the amount to its kind's total and lists the flyer; Update advances it; Land takes the amount
 * off again, bumps the wallet's counter for coins and tickets, and runs the callback. Land leaves
 * the list alone, so its callers, Update and LandAll, must remove the flyer themselves.
 */
#include "meta/CoinsAnimated.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/ScreenBindings.h"
#include "platform/engine/SpriteRenderer.h"
#include "profile/Wallet.h"
#include "rules/Services.h"

#include <algorithm>
#include <cmath>

namespace turfswap {

const ScreenBindings<CoinsAnimated>& CoinsAnimated::Declaration() {
    static const ScreenBindings<CoinsAnimated> declaration = [] {
        ScreenBindings<CoinsAnimated> d("CoinsAnimated", "menu");
        // The kinds land on the top bar's coins and tickets and on the home window's bar and trophy.
        d.Bind("Flyers/Template", &CoinsAnimated::templateFlyer)
            .Bind("TopBar/Coins/Icon", &CoinsAnimated::coinTarget_)
            .Bind("TopBar/Tickets/Icon", &CoinsAnimated::ticketTarget_)
            .Bind("Home/Progress/Daily/Points", &CoinsAnimated::pointTarget_)
            .Bind("Home/Progress/Town/Trophy", &CoinsAnimated::trophyTarget_);
        return d;
    }();
    return declaration;
}

// The first object built becomes the instance. The template is switched off after its curve is
// read, so only copies of it show. Registering for Update comes last, when the targets and the
// curve are ready.
CoinsAnimated::CoinsAnimated(Engine& engine, Wallet& wallet, PlatformRandom& random)
    : engine_(engine), wallet_(wallet), random_(random) {
    if (!instance) instance = this;
    const ScreenBindings<CoinsAnimated>& declaration = Declaration();
    scene_ = &engine.LoadSceneShared(declaration.Screen());
    declaration.Resolve(engine, *this);
    targets = {&coinTarget_->Owner(), &ticketTarget_->Owner(), &pointTarget_->Owner(),
               &trophyTarget_->Owner()};
    for (size_t k = 0; k < targets.size(); ++k) icons[k] = targets[k]->Get<SpriteRenderer>()->image;
    sizeCurve_ = Curve::FromValues(*templateFlyer, "sizeCurve");
    templateFlyer->activeSelf = false;
    behaviour_ = engine.AddBehaviour(*this);
}

CoinsAnimated::~CoinsAnimated() {
    LandAll();
    if (instance == this) instance = nullptr;
}

void CoinsAnimated::LandAll() {
    // What is still in the air lands now: its rewards are paid, not lost.
    while (!flyers_.empty()) {
        // Taken off the list before it lands, so a callback that calls LandAll does not meet it
        // again. Flyers spawned by a callback land in this same loop.
        Flyer flyer = std::move(flyers_.front());
        flyers_.pop_front();
        Land(flyer);
    }
}

void CoinsAnimated::SpawnFlyer(int32_t amount, Vec2 start, int32_t type, float wait,
                               std::function<void()> landed) {
    // A wrong kind has no target and no total, so nothing flies, but the callback still runs at
    // once and its reward is not lost.
    if (type < 0 || type >= kKinds) {
        engine_.LogError("CoinsAnimated: no flyer of kind " + std::to_string(type));
        if (landed) landed();
        return;
    }
    SceneObject& object = scene_->Instantiate(*templateFlyer, *templateFlyer->Parent());
    object.activeSelf = true;
    object.SetWorldPosition(start);
    if (auto* sprite = object.Get<SpriteRenderer>()) sprite->image = icons[static_cast<size_t>(type)];
    Flyer flyer;
    flyer.object = &object;
    flyer.type = type;
    flyer.amount = amount;
    flyer.toScreen = type == kCoin && ScreenCoinsShown();
    // Sleep is negative life, and Update advances it at the flyer's own speed: at speed 1.25 a
    // wait of 1 ends after 0.8 seconds, and the flight from 0 to 1 takes another 0.8.
    flyer.liveTime = -std::max(0.0f, wait);
    flyer.speed = random_.RangeFloat(0.9f, 1.35f);
    flyer.startPos = start;
    flyer.swingerVector = {random_.RangeFloat(-1, 1), -1};
    flyer.landed = std::move(landed);
    // Size 0 hides a sleeping flyer until Update first sizes it.
    object.scale = wait > 0 ? Vec2{0, 0} : Vec2{sizeCurve_.Evaluate(0), sizeCurve_.Evaluate(0)};
    flying[static_cast<size_t>(type)] += amount;
    flyers_.push_back(std::move(flyer));
}

void CoinsAnimated::Spawn(int32_t count, int32_t coinsEach, Vec2 from) {
    // The coins are stored before they fly: a game closed meanwhile keeps them.
    if (coinsEach > 0) wallet_.AddCoins(count * coinsEach);
    // Five flyers of 20 store 100 at once, and the amount in the air then falls by 20 per landing.
    // With no positive value the flyers carry 0 and are only for show.
    for (int32_t i = 0; i < count; ++i) SpawnFlyer(std::max(coinsEach, 0), from, kCoin, 0);
}

void CoinsAnimated::Spawn(int32_t kind, int32_t count, float delay, Vec2 from, std::function<void()> landed) {
    // Each flyer gets its own copy of the callback, so a count of 3 runs it three times.
    for (int32_t i = 0; i < count; ++i) SpawnFlyer(1, from, kind, delay, landed);
}

int32_t CoinsAnimated::InAir(int32_t kind) const {
    return kind >= 0 && kind < kKinds ? flying[static_cast<size_t>(kind)] : 0;
}

void CoinsAnimated::Land(Flyer& flyer) {
    // Taken off first, so the bumps and the callback already see the total without this flyer.
    flying[static_cast<size_t>(flyer.type)] -= flyer.amount;
    if (flyer.type == kCoin) wallet_.Bump();
    if (flyer.type == kTicket) wallet_.BumpTickets();
    if (flyer.landed) {
        std::function<void()> landed = std::move(flyer.landed);
        flyer.landed = {};
        landed();
    }
    if (Scene* scene = engine_.SceneOf(*flyer.object)) scene->Destroy(*flyer.object);
}

bool CoinsAnimated::ScreenCoinsShown() const {
    return screenCoins && screenCoins->ActiveInHierarchy();
}

void CoinsAnimated::Update(Engine& engine) {
    const float dt = engine.Clock().UnscaledDeltaTime();
    for (auto it = flyers_.begin(); it != flyers_.end();) {
        Flyer& f = *it;
        f.liveTime += dt * f.speed;
        // Tested before the sleep below, so waiting flyers land too. It also guarantees that
        // screenCoins is set when its position is read further down.
        if (f.toScreen && !ScreenCoinsShown()) {  // its screen went: it lands now
            Land(f);
            it = flyers_.erase(it);
            continue;
        }
        if (f.liveTime < 0) {
            ++it;
            continue;
        }
        const Vec2 end = (f.toScreen ? screenCoins : targets[static_cast<size_t>(f.type)])->WorldPosition();
        // The drifting start bends the path. At t = 1 the drift cancels out and the flyer is on
        // its target; the cap on t keeps a long frame from overshooting.
        f.startPos = f.startPos + f.swingerVector * (dt * kSwingSpeed);
        const float t = std::min(f.liveTime, 1.0f);
        const Vec2 at = f.startPos + (end - f.startPos) * t;
        f.object->SetWorldPosition(at);
        const Vec2 left = end - at;
        f.object->rotation = kSpin * std::sqrt(left.x * left.x + left.y * left.y);
        const float size = sizeCurve_.Evaluate(f.liveTime);
        f.object->scale = {size, size};
        if (f.liveTime > 1) {
            Land(f);
            it = flyers_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace turfswap
