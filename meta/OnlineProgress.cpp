/*
 * Pays out stored rewards when the home screen opens and animates the bars that show them.
 * OnViewActivated empties the pending amounts in the store, writes bar points back at once and
 * sends flyers whose callbacks only bump the pictures. Tick then derives the shown points from the
 * store and the flyers still in the air, and calls ProgressFull when they reach the full bar. The
 * unlock panel takes priority: while it is open Tick feeds its sparkles and leaves the bars alone.
 * Town numbers come from ladder_, which works on the same store.
 */
#include "meta/OnlineProgress.h"

#include "match/MoveManager.h"
#include "meta/Customizer.h"
#include "meta/MetaOutlets.h"
#include "meta/ProgressOutlets.h"
#include "meta/TownRules.h"
#include "meta/WheelOutlets.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/ScreenBindings.h"
#include "platform/engine/Slider.h"
#include "platform/engine/SpriteRenderer.h"
#include "platform/engine/TextLabel.h"
#include "profile/Prefs.h"
#include "profile/Wallet.h"

#include <algorithm>

namespace turfswap {

namespace {
// The clamp keeps a long frame from overshooting: at an ease of 5, a frame of 0.3 s gives t = 1.5,
// which is cut to 1 and lands exactly on the target.
float Toward(float from, float to, float t) {
    return from + (to - from) * std::clamp(t, 0.0f, 1.0f);
}

void EaseScale(SceneObject& object, float t) {
    object.scale = {Toward(object.scale.x, 1, t), Toward(object.scale.y, 1, t)};
}

bool MatchRunning() {
    return MoveManager::instance && MoveManager::instance->gameStarted;
}
}  // namespace

// Built once, on the first call. The constructor uses it three times: to register the operations,
// to name the screen to load and to resolve the bound pointers.
const ScreenBindings<OnlineProgress>& OnlineProgress::Declaration() {
    static const ScreenBindings<OnlineProgress> declaration = [] {
        ScreenBindings<OnlineProgress> d("OnlineProgress", "menu");
        d.Bind("Home/Progress/Town/Picture", &OnlineProgress::town)
            .Bind("Home/Progress/Town/Name", &OnlineProgress::townNameText)
            .Bind("Home/Progress/Town/Bar", &OnlineProgress::townProgression)
            .Bind("Home/Progress/Town/Bar/Score", &OnlineProgress::townInfoText)
            .Bind("Home/Progress/Town/Trophy", &OnlineProgress::trophy)
            .Bind("Home/Progress/Daily", &OnlineProgress::onlineProgParent)
            .Bind("Home/Progress/Daily/Points", &OnlineProgress::progs)
            .Bind("Home/Progress/Daily/Bar", &OnlineProgress::progressSlider)
            .Bind("Home/Progress/Daily/Bar/Count", &OnlineProgress::progressText)
            .Bind("Home/Progress/Daily/RewardBox", &OnlineProgress::rewardBox)
            .Bind("Home/Progress/FlyerStart", &OnlineProgress::playButton)
            .Bind("Home/TownUnlock", &OnlineProgress::unlockObject)
            .Bind("Home/TownUnlock/TownImage", &OnlineProgress::unlockImage)
            .Bind("Home/TownUnlock/TownName", &OnlineProgress::unlockName)
            .Bind("Home/TownUnlock/TownInfo", &OnlineProgress::unlockInfo)
            .Bind("Home/TownUnlock/Sparkle", &OnlineProgress::sparkleTemplate)
            .Operation("OnlineProgress.CloseUnlock", &OnlineProgress::CloseUnlock);
        return d;
    }();
    return declaration;
}

OnlineProgress::OnlineProgress(Engine& engine, OnlineProgressServices services)
    : engine_(engine), s_(std::move(services)), ladder_(s_.store, s_.log, std::move(s_.towns)) {
    if (!instance) instance = this;
    const ScreenBindings<OnlineProgress>& declaration = Declaration();
    operations_ = declaration.Register(engine, *this);
    // The screen must be loaded before Resolve can find its objects. The scene is kept because
    // sparkles are created and destroyed through it.
    scene_ = &engine.LoadSceneShared(declaration.Screen());
    declaration.Resolve(engine, *this);
    sparkleTemplate->activeSelf = false;
    unlockObject->activeSelf = false;
    ShowTown();
    UpdateOnlineRewardStatus();
    behaviour_ = engine.AddBehaviour(*this);
}

OnlineProgress::~OnlineProgress() {
    if (instance == this) instance = nullptr;
}

bool OnlineProgress::BarOpen() {
    // Tests for a different day, not a later one, so the bar is shut only on the very day stored
    // by ProgressFull.
    return s_.store.GetInt(Prefs::OnlineRewardCollectionDay) != s_.clock.GetCurrentDay();
}

int32_t OnlineProgress::StoredPoints() {
    return ladder_.Checked(Prefs::progs, 0, TownRules::kBarPoints, 0);
}

int32_t OnlineProgress::TakePending(std::string_view key) {
    const int32_t pending = ladder_.Checked(key, 0, kMostPending, 0);
    // Cleared even when the value was damaged and read as 0, so a bad amount does not come back
    // and a second opening of the view pays nothing more.
    s_.store.SetInt(key, 0);
    return pending;
}

void OnlineProgress::OnViewActivated() {
    const bool open = BarOpen();
    onlineProgParent->activeSelf = open;
    // All three amounts are taken before any is paid, so points that arrive on a day already paid
    // are cleared too and do not wait for tomorrow.
    const int32_t coins = TakePending(Prefs::OnlineRewardsCoins);
    const int32_t points = TakePending(Prefs::OnlineRewardsProgresses);
    const int32_t trophies = TakePending(Prefs::OnlineRewardsTrophys);
    const Vec2 from = playButton->WorldPosition();
    // Whole flyers: the payout is rounded up (10 pending coins pay 25).
    s_.coins.Spawn(TownRules::CoinFlyers(coins), Prefs::coinsInFlyer, from);
    if (open && points > 0) {
        // The bar never holds more than it pays for; the points beyond a full bar are dropped.
        s_.store.SetInt(Prefs::progs, std::min(StoredPoints() + points, TownRules::kBarPoints));
        s_.flyers.Spawn(RewardFlyers::kPoint, points, kPointDelay, from, [this] { BumbProgs(); });
    }
    if (trophies > 0)
        s_.flyers.Spawn(RewardFlyers::kTrophy, kTrophyFlyers, kTrophyDelay, from, [this] { BumbTrophy(); });
    ShowTown();
    if (s_.store.GetInt(Prefs::NewTownUnlock) == 1) {
        // Cleared before the panel opens, so one unlock is shown once.
        s_.store.SetInt(Prefs::NewTownUnlock, 0);
        NextTownWin();
    }
}

void OnlineProgress::OnViewDisabled() {
    if (Customizer::instance) Customizer::instance->stateUp = false;
}

void OnlineProgress::UpdateOnlineRewardStatus() {
    onlineProgParent->activeSelf = BarOpen();
}

void OnlineProgress::ProgressFull() {
    // Emptying the bar and marking the day come before the flyers, so the next Tick finds the bar
    // shut and cannot pay again. Unlike bar points, tickets enter the wallet in the flyers'
    // callback.
    s_.store.SetInt(Prefs::progs, 0);
    s_.store.SetInt(Prefs::OnlineRewardCollectionDay, s_.clock.GetCurrentDay());
    s_.flyers.Spawn(RewardFlyers::kTicket, TownRules::kBarTickets, 0, rewardBox->WorldPosition(), [this] {
        s_.wallet.AddTickets(1);
        s_.wallet.BumpTickets();
    });
    engine_.Log("OnlineProgress: the daily bar is full, " + std::to_string(TownRules::kBarTickets) +
                " tickets");
    UpdateOnlineRewardStatus();
}

void OnlineProgress::ShowTown() {
    const TownData& towns = ladder_.Towns();
    // An empty list must be left here, because size() - 1 below would wrap around to a huge index.
    if (towns.townImages.empty() || towns.townNames.empty()) return;
    const int32_t current = ladder_.GetCurrentTown(0);
    // A town beyond the list takes the last picture: with 6 pictures, town 8 uses index 5. Names
    // are limited separately, as the two lists may differ in length.
    town->image = towns.townImages[std::min<size_t>(current, towns.townImages.size() - 1)];
    townNameText->text = towns.townNames[std::min<size_t>(current, towns.townNames.size() - 1)];
}

void OnlineProgress::NextTownWin() {
    const TownData& towns = ladder_.Towns();
    const int32_t current = ladder_.GetCurrentTown(0);
    // The town's bar starts from empty; it stays there while the panel is open and fills once Tick
    // gets past the panel.
    townProgression->SetValue(0);
    if (!towns.townImages.empty())
        unlockImage->image = towns.townImages[std::min<size_t>(current, towns.townImages.size() - 1)];
    if (!towns.townNames.empty())
        unlockName->text = towns.townNames[std::min<size_t>(current, towns.townNames.size() - 1)];
    unlockInfo->text =
        std::to_string(TownRules::Start(current)) + " - " + std::to_string(TownRules::Needed(current));
    unlockObject->activeSelf = true;
    lastSpawn = 0;
    engine_.Log("OnlineProgress: a new town, " + unlockName->text);
}

void OnlineProgress::CloseUnlock() {
    unlockObject->activeSelf = false;
    // The list holds plain pointers, so the objects are destroyed before their entries are
    // dropped.
    for (auto& [sparkle, age] : sparkles_) scene_->Destroy(*sparkle);
    sparkles_.clear();
}

bool OnlineProgress::UnlockShown() const {
    return unlockObject->activeSelf;
}

void OnlineProgress::BumbProgs() {
    // Only sets the enlarged scale; Tick brings it back to 1. A first frame of 0.1 s at kBumpEase
    // gives t = 0.5, so 1.4 becomes 1.2.
    progs->scale = {kBumpScale, kBumpScale};
}

void OnlineProgress::BumbTrophy() {
    trophy->scale = {kBumpScale, kBumpScale};
}

void OnlineProgress::SpawnSparkle() {
    SceneObject& sparkle = scene_->Instantiate(*sparkleTemplate, *unlockObject);
    sparkle.activeSelf = true;
    // Across the screen's width, in a band above the panel's middle, in design units.
    const Vec2 size = engine_.Settings().designSize;
    // The range is a full width wide but not centred: a design width of 1800 gives -1000 to 800.
    const float x = s_.random.RangeFloat(-size.x / 1.8f, size.x - size.x / 1.8f);
    const float y = s_.random.RangeFloat(0.1f * size.y, 0.18f * size.y);
    if (sparkle.rect) sparkle.rect->position = {x, y};
    // Starts invisible; AgeSparkles sets the scale from the age on later ticks.
    sparkle.scale = {0, 0};
    sparkles_.emplace_back(&sparkle, 0.0f);
}

void OnlineProgress::AgeSparkles(float dt) {
    for (auto& [sparkle, age] : sparkles_) {
        age += dt;
        // Swells to full size by the middle of its life and shrinks away after.
        const float half = kSparkleLife / 2;
        // With a life of 0.9, ages 0.225 and 0.675 both give a scale of 0.5. The max stops a
        // negative scale when a long frame carries the age past the end, before the entry is
        // erased below.
        const float s = age < half ? age / half : std::max(0.0f, (kSparkleLife - age) / half);
        sparkle->scale = {s, s};
    }
    std::erase_if(sparkles_, [this](const auto& entry) {
        if (entry.second < kSparkleLife) return false;
        scene_->Destroy(*entry.first);
        return true;
    });
}

int32_t OnlineProgress::ShownPoints() {
    // A full store with one point in the air shows 9, so the bar counts as full only after the
    // last point has landed. The lower bound covers more flyers in the air than points stored.
    return std::clamp(StoredPoints() - s_.flyers.InAir(RewardFlyers::kPoint), 0, TownRules::kBarPoints);
}

void OnlineProgress::Update(Engine& engine) {
    Tick(engine.Clock().UnscaledDeltaTime());
}

void OnlineProgress::Tick(float dt) {
    // Runs before the early returns, so sparkles age whatever window is shown.
    AgeSparkles(dt);
    if (UnlockShown()) {
        lastSpawn += dt;
        if (lastSpawn >= kSparkleEvery) {
            // Reset to zero without carrying the remainder, so a long frame makes one sparkle and
            // not a burst.
            lastSpawn = 0;
            SpawnSparkle();
        }
        // Holds back the bars and the daily payout until the panel is closed.
        return;
    }
    if (s_.navigation.ChosenWindow() != kHomeWindow || MatchRunning()) return;
    EaseScale(*progs, kBumpEase * dt);
    EaseScale(*trophy, kBumpEase * dt);
    const int32_t shown = ShownPoints();
    targetValue = static_cast<float>(shown) / static_cast<float>(TownRules::kBarPoints);
    progressSlider->SetValue(Toward(progressSlider->Value(), targetValue, kBarEase * dt));
    progressText->text = std::to_string(shown) + "/" + std::to_string(TownRules::kBarPoints);
    townProgression->SetValue(
        Toward(townProgression->Value(), ladder_.GetCurrentTownPercent(), kTownEase * dt));
    townInfoText->text = std::to_string(ladder_.GetCurrentTownProgression(0)) + "/" +
                         std::to_string(ladder_.GetScoreNeededForNextTown());
    // A full bar pays once a day: on a day already paid the bar stays shut.
    if (shown >= TownRules::kBarPoints && BarOpen()) ProgressFull();
}

}  // namespace turfswap
