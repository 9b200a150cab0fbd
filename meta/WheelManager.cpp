/*
 * Runs the reward wheel as a small state machine on the engine's frame update. Opening restores or
 * draws the segments; a spin only sets a start angle and a speed, and Update then turns the active
 * wheel until the speed falls below zero and SpinEnded settles the result. Which wheel is active
 * is read from the doubler group's visibility, and the stake is read back from its label, so those
 * scene objects are state and not just display. The day and the drawn segments live in the store,
 * while coins and tickets change through the wallet.
 */
#include "meta/WheelManager.h"

#include "meta/MetaOutlets.h"
#include "meta/ShopList.h"
#include "meta/TimeText.h"
#include "meta/WheelOutlets.h"
#include "platform/engine/Button.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/ScreenBindings.h"
#include "platform/engine/SpriteRenderer.h"
#include "platform/engine/TextLabel.h"
#include "profile/Prefs.h"
#include "profile/Wallet.h"
#include "view/SoundControl.h"

#include <algorithm>
#include <charconv>
#include <limits>

namespace turfswap {

namespace {
constexpr Color kFlashWhite{1, 1, 1, 1};
// White with no alpha, so a white flash fades by transparency alone.
constexpr Color kFlashClear{1, 1, 1, 0};
constexpr Color kFlashLost{1, 0.2f, 0.2f, 1};
constexpr Color kGreyLabel{0.62f, 0.66f, 0.74f, 1};
constexpr float kFlashFade = 3.5f;  // per second
constexpr float kStakeEase = 5.0f;  // per second

// Clamping keeps a long frame from overshooting: at 3.5 per second a frame of 0.5 s gives 1.75,
// which becomes 1 and lands on the target.
Color Toward(Color from, Color to, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t,
            from.a + (to.a - from.a) * t};
}
}  // namespace

const ScreenBindings<WheelManager>& WheelManager::Declaration() {
    static const ScreenBindings<WheelManager> declaration = [] {
        ScreenBindings<WheelManager> d("WheelManager", "menu");
        d.Bind("Wheel", &WheelManager::window)
            .Bind("Wheel/Templates/Piece", &WheelManager::pieceTemplate)
            .Bind("Wheel/Normal", &WheelManager::normalWheelItems)
            .Bind("Wheel/Normal/Wheel", &WheelManager::wheel)
            .Bind("Wheel/Normal/Wheel/Middle", &WheelManager::middle)
            .Bind("Wheel/Normal/Spin", &WheelManager::spinButton)
            .Bind("Wheel/Normal/Rebuild", &WheelManager::rebuildButton)
            .Bind("Wheel/Normal/Advert", &WheelManager::advertButton)
            .Bind("Wheel/Normal/Advert/Label", &WheelManager::advertLabel)
            .Bind("Wheel/Doubler", &WheelManager::doublerItems)
            .Bind("Wheel/Doubler/Wheel", &WheelManager::doublerWheel)
            .Bind("Wheel/Doubler/WinAmount", &WheelManager::winAmountBox)
            .Bind("Wheel/Doubler/WinAmount/Amount", &WheelManager::amountText)
            .Bind("Wheel/Flash", &WheelManager::buildEffect)
            .Bind("Wheel/ResetsIn", &WheelManager::timeTillResetText)
            .Bind("Wheel/Wallet/Tickets/Count", &WheelManager::ticketsText)
            .Bind("Wheel/Wallet/Coins/Count", &WheelManager::coinsText)
            .Operation("WheelManager.Spin", &WheelManager::Spin)
            .Operation("WheelManager.DoubleSpin", &WheelManager::DoubleSpin)
            .Operation("WheelManager.ClaimWins", &WheelManager::ClaimWins)
            .Operation("WheelManager.RebuildWheel", &WheelManager::RebuildWheel)
            .Operation("WheelManager.TryToWatchRewarded", &WheelManager::TryToWatchRewarded);
        return d;
    }();
    return declaration;
}

WheelManager::WheelManager(Engine& engine, WheelServices services)
    : engine_(engine), s_(std::move(services)) {
    // The first manager made keeps the instance; the destructor clears it only if it is that one.
    if (!instance) instance = this;
    const ScreenBindings<WheelManager>& declaration = Declaration();
    operations_ = declaration.Register(engine, *this);
    // The screen has to be loaded before Resolve, which looks up the bound objects in it.
    scene_ = &engine.LoadSceneShared(declaration.Screen());
    declaration.Resolve(engine, *this);
    // Kept before the first Refresh, which may paint the label grey and later needs this colour to
    // restore it.
    advertLabelColor_ = advertLabel->color;
    pieceTemplate->activeSelf = false;
    window->activeSelf = false;
    behaviour_ = engine.AddBehaviour(*this);
}

WheelManager::~WheelManager() {
    if (instance == this) instance = nullptr;
}

void WheelManager::Open() {
    window->activeSelf = true;
    // Marks the opening as handled, so the next Update does not repeat the flash or the build for
    // a newly shown window.
    wasShown_ = true;
    WheelActivated();
    Refresh();
}

void WheelManager::Close() {
    window->activeSelf = false;
    wasShown_ = false;
}

// A stake survives closing and reopening on the same day, since only the segments are rebuilt
// then. On another day ResetAndBuild drops it.
void WheelManager::WheelActivated() {
    // If the scene has both groups visible the main wheel wins, as IsDoubling looks at the doubler
    // group alone.
    if (normalWheelItems->activeSelf && doublerItems->activeSelf) doublerItems->activeSelf = false;
    if (s_.store.GetInt(Prefs::PreviousWheelDay) == s_.clock.GetCurrentDay())
        BuildWheel();
    else
        ResetAndBuild();
}

void WheelManager::ResetAndBuild() {
    // A stake left on the doubler goes with the old wheel.
    ActivateNormal();
    // The day and the blanked wheel are written before BuildWheel reads the store; otherwise it
    // would restore the old amounts.
    s_.store.SetInt(Prefs::PreviousWheelDay, s_.clock.GetCurrentDay());
    s_.store.SetString(Prefs::PreviousWheel, "");
    BuildWheel();
}

void WheelManager::ClearWheel() {
    rewardTypes.clear();
    rewardCategories.clear();
    rewardAmounts.clear();
    doublable.clear();
    wheel->rotation = 0;
    // Collected first, so that the child list is not being walked while pieces are destroyed. The
    // middle is part of the screen and stays.
    std::vector<SceneObject*> pieces;
    for (const auto& child : wheel->Children())
        if (child.get() != middle && !child->Destroyed()) pieces.push_back(child.get());
    for (SceneObject* piece : pieces) scene_->Destroy(*piece);
}

// Restores the stored segments if they parse for the current number of categories, otherwise draws
// new ones. The four per-segment lists are filled in step, so one index serves them all.
void WheelManager::BuildWheel() {
    const std::string stored = s_.store.GetString(Prefs::PreviousWheel);
    std::string why;
    const std::optional<std::vector<WheelSegment>> restored =
        WheelRules::Parse(stored, s_.tuning.Categories(), why);
    if (!why.empty())
        engine_.Log("WheelManager: the stored wheel \"" + stored + "\" " + why + "; a new wheel is drawn");
    ClearWheel();
    std::vector<WheelSegment> drawn;
    for (int32_t i = 0; i < WheelRules::kSegments; ++i) {
        SceneObject& piece = scene_->Instantiate(*pieceTemplate, *wheel);
        piece.activeSelf = true;
        if (piece.rect) piece.rect->position = {0, 0};
        piece.rotation = static_cast<float>(i) * WheelRules::kSegmentDegrees;
        // Both draws are made for each segment even when a stored wheel is restored or segment 0
        // has its fixed category, so the random sequence advances alike on every path.
        const int32_t category = GetRewardAmountCategory();
        const int32_t base = s_.random.Range(WheelRules::kBaseMin, WheelRules::kBaseEnd);
        WheelSegment segment;
        if (restored) {
            segment = (*restored)[i];
        } else {
            segment.category = i == 0 ? WheelRules::kFirstCategory : category;
            // For example, a base of 30 in a category with multiplier 4 makes a segment of 120
            // coins.
            segment.amount = base * s_.tuning.rewardAmountMults[segment.category];
            drawn.push_back(segment);
        }
        if (auto* image = piece.Get<SpriteRenderer>()) image->image = s_.tuning.pieceBGs[segment.category];
        if (!piece.Children().empty()) {
            SceneObject& amount = *piece.Children()[0];
            if (auto* text = amount.Get<TextLabel>()) text->text = std::to_string(segment.amount);
            if (!amount.Children().empty()) {
                SceneObject& icon = *amount.Children()[0];
                icon.activeSelf = segment.type == 0;
                if (auto* image = icon.Get<SpriteRenderer>())
                    image->image = s_.tuning.amountIcons[segment.category];
                const float scale = WheelRules::IconScale(segment.category);
                icon.scale = {scale, scale};
            }
        }
        rewardTypes.push_back(segment.type);
        rewardCategories.push_back(segment.category);
        rewardAmounts.push_back(segment.amount);
        // This is what makes SpinEnded put the amount at stake instead of paying it at once.
        doublable.push_back(true);
    }
    // The middle outlives each rebuild, so it is moved to the end of the children again, after the
    // pieces just added.
    middle->SetSiblingIndex(static_cast<int>(wheel->Children().size()) - 1);
    buildEffect->color = kFlashWhite;
    if (!restored) s_.store.SetString(Prefs::PreviousWheel, WheelRules::Text(drawn));
}

int32_t WheelManager::GetRewardAmountCategory() {
    const std::vector<int32_t>& weights = s_.tuning.rewardAmountChanceWeights;
    const float total = static_cast<float>(WheelRules::TotalWeight(weights));
    // The default weights 50, 30, 15 and 5 add up to 100, so the draw starts just above 0 and goes
    // up to 100.
    return WheelRules::CategoryAt(weights, s_.random.RangeFloat(0.0001f, total));
}

void WheelManager::Spin() {
    // The stake on the doubler is never spun away by the main wheel.
    if (s_.store.GetInt(Prefs::tickets) <= 0 || spinning || IsDoubling()) return;
    if (s_.store.GetInt(Prefs::Key(Prefs::Notification, 1, 0)) == 1) {
        s_.badges.AddBadge({.sector = 2, .sub = 6, .item = -1});
        s_.badges.RemoveBadge({.sector = 1, .sub = 0, .item = -1});
        s_.store.SetInt(Prefs::ScriptedNotisWheel, 1);
        // The lock is cleared in the store before the navigation is told to refresh its locks.
        s_.store.SetInt(Prefs::Key(Prefs::UiAreasLocked, 2), 0);
        s_.navigation.RefreshLocks();
    }
    s_.wallet.AddTickets(-1);
    spinning = true;
    spinTime = 0;
    wheel->rotation = s_.random.RangeFloat(0, 360);
    speed = WheelRules::kSpinSpeed;
    // Set to the segment under the random start angle, so the first frame ticks only if the wheel
    // really moves onto another one. The final result is found as the wheel turns.
    wonner = GetResult();
    Refresh();
}

// Takes no ticket and leaves the stake in place; SpinEnded decides whether it doubles or goes.
void WheelManager::DoubleSpin() {
    if (spinning || !IsDoubling()) return;
    spinning = true;
    spinTime = 0;
    doublerWheel->rotation = s_.random.RangeFloat(0, 360);
    speed = WheelRules::kDoubleSpinSpeed;
    wonner = GetResult();
}

void WheelManager::ClaimWins() {
    const int32_t amount = Amount();
    // A stake cannot be claimed while the doubler turns, so a spin once started has to be settled.
    if (amount == 0 || spinning) return;
    s_.wallet.AddCoins(amount);
    engine_.Log("WheelManager: claimed " + std::to_string(amount));
    // The flyers start from the stake's box, so they are spawned before ActivateNormal hides it.
    SpawnRewards(amount, *winAmountBox);
    SetAmount(0);
    ActivateNormal();
    Refresh();
}

void WheelManager::RebuildWheel() {
    if (spinning || s_.store.GetInt(Prefs::tickets) <= 0) return;
    s_.wallet.AddTickets(-1);
    ResetAndBuild();
    Refresh();
}

// No tickets are added here. A changed count shows up through the Refresh that Update makes each
// frame while the window is open.
void WheelManager::TryToWatchRewarded() {
    if (s_.adverts.Ready()) s_.adverts.ShowRewarded();
}

void WheelManager::ActivateDoubler(int32_t segment) {
    buildEffect->color = kFlashWhite;
    normalWheelItems->activeSelf = false;
    doublerItems->activeSelf = true;
    // Update eases the box back from 1.4 to its normal size of 1.
    winAmountBox->scale = {kStakeScale, kStakeScale};
    SetAmount(segment >= 0 && segment < static_cast<int32_t>(rewardAmounts.size()) ? rewardAmounts[segment]
                                                                                   : 0);
}

// Also wipes the stake, so a caller that pays it out must read the amount first, as ClaimWins
// does.
void WheelManager::ActivateNormal() {
    normalWheelItems->activeSelf = true;
    doublerItems->activeSelf = false;
    SetAmount(0);
}

bool WheelManager::IsDoubling() const {
    return doublerItems->activeSelf;
}

int32_t WheelManager::GetResult() const {
    // Both wheels are divided by the number of main wheel segments, so the doubler is read as
    // having equally many.
    return WheelRules::SegmentAt(ActiveWheel().rotation, static_cast<int32_t>(rewardAmounts.size()));
}

SceneObject& WheelManager::ActiveWheel() const {
    return IsDoubling() ? *doublerWheel : *wheel;
}

// The whole label must be a plain number: "250" gives 250, while "1,000" stops at the comma and
// gives 0. SetAmount therefore writes bare digits, not the PriceText format used for the balances.
int32_t WheelManager::Amount() const {
    const std::string& text = amountText->text;
    int32_t amount = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), amount);
    return error == std::errc() && end == text.data() + text.size() ? amount : 0;
}

void WheelManager::SetAmount(int64_t amount) {
    // A long run of doublings stops at the largest balance the wallet can hold.
    amount = std::clamp<int64_t>(amount, 0, std::numeric_limits<int32_t>::max());
    amountText->text = std::to_string(amount);
}

void WheelManager::SpinEnded() {
    spinning = false;
    if (IsDoubling()) {
        if (wonner % 2 == 1) {
            // Widened before doubling: 1500000000 doubled is 3000000000, too large for 32 bits,
            // and SetAmount then caps it at 2147483647.
            SetAmount(int64_t{Amount()} * 2);
            winAmountBox->scale = {kStakeScale, kStakeScale};
            engine_.Log("WheelManager: doubled to " + amountText->text);
        } else {
            // Logged before the stake is cleared, because the text comes from the label itself.
            engine_.Log("WheelManager: lost " + amountText->text);
            SetAmount(0);
            buildEffect->color = kFlashLost;
            ActivateNormal();
        }
        return;
    }
    if (wonner >= 0 && wonner < static_cast<int32_t>(doublable.size()) && doublable[wonner]) {
        // Comes before the log line, which reads the new stake from the label.
        ActivateDoubler(wonner);
        engine_.Log("WheelManager: segment " + std::to_string(wonner) + " puts " + amountText->text +
                    " at stake");
        return;
    }
    // A segment that pays at once.
    const int32_t amount = rewardAmounts.empty() ? 0 : rewardAmounts[wonner];
    if (rewardTypes.empty() || rewardTypes[wonner] != 0) return;
    s_.wallet.AddCoins(amount);
    SpawnRewards(amount, wheel->Children().empty() ? *wheel : *wheel->Children()[wonner]);
    engine_.Log(std::to_string(amount) + " result");
}

void WheelManager::SpawnRewards(int32_t coins, const SceneObject& from) {
    if (coins <= 0) return;
    // One flyer for every Prefs::coinsInFlyer coins or part of them; the coins are in the wallet already.
    const int32_t flyers = (coins + Prefs::coinsInFlyer - 1) / Prefs::coinsInFlyer;
    s_.flyers.Spawn(flyers, 0, from.WorldPosition());
}

// Spin and rebuild are enabled by tickets alone; presses during a spin are turned away by the
// handlers.
void WheelManager::Refresh() {
    const bool ready = s_.adverts.Ready();
    advertButton->interactable = ready;
    advertLabel->color = ready ? advertLabelColor_ : kGreyLabel;
    const int32_t tickets = s_.store.GetInt(Prefs::tickets);
    spinButton->interactable = tickets > 0;
    rebuildButton->interactable = tickets > 0;
    ticketsText->text = ShopList::PriceText(tickets);
    coinsText->text = ShopList::PriceText(s_.store.GetInt(Prefs::coins));
}

void WheelManager::Update(Engine& engine) {
    // An advert on screen keeps the wheel open behind it.
    if (s_.adverts.Showing() && !window->activeSelf) window->activeSelf = true;
    if (!window->activeSelf) {
        wasShown_ = false;
        return;
    }
    // Catches a window made visible other than through Open: the segments are built if there are
    // none yet, otherwise it only flashes.
    if (!wasShown_) {
        wasShown_ = true;
        if (rewardAmounts.empty())
            BuildWheel();
        else
            buildEffect->color = kFlashWhite;
    }
    // Unscaled time keeps the wheel turning at its own pace when the game's time is slowed or
    // stopped.
    const float dt = engine.Clock().UnscaledDeltaTime();
    if (spinning) {
        const float s = speed;
        speed = WheelRules::SlowDown(s, dt);
        spinTime += dt;
        // Uses the speed from before this frame's slowdown: at speed 5 a frame of 0.016 s turns
        // the wheel by 0.016 * 5 * 10 = 0.8 degrees.
        ActiveWheel().rotation -= dt * s * constantAngle;
        const int32_t under = GetResult();
        if (under != wonner) SoundControl::Play(&SoundControl::FortuneTick);
        wonner = under;
        // Checked after wonner is updated, so SpinEnded settles on the segment under the final
        // angle.
        if (speed < 0) SpinEnded();
    }
    timeTillResetText->text =
        "Wheel resets in " + TimeToString(static_cast<float>(s_.clock.GetSecondsLeftInDay()));
    buildEffect->color = Toward(buildEffect->color, kFlashClear, kFlashFade * dt);
    // A frame of 0.02 s closes a tenth of the gap, so a box at 1.4 goes to 1.36.
    const float t = std::clamp(kStakeEase * dt, 0.0f, 1.0f);
    winAmountBox->scale = {winAmountBox->scale.x + (1 - winAmountBox->scale.x) * t,
                           winAmountBox->scale.y + (1 - winAmountBox->scale.y) * t};
    // Repeated each frame, so changes made elsewhere to the balances or to the advert's readiness
    // reach the screen.
    Refresh();
}

}  // namespace turfswap
