/*
 * Runs the campaign's map screen: it draws the level markers and map panels from the stored
 * progress, moves the focus between maps, pays rewards and starts levels. Open reads the stored
 * focus, redraws the markers and lays out the current city. SetAllMapData also clears doneEffects,
 * which lets Update call PayRewards on a later frame once the tutorial is done and loading is
 * over. SetFocus picks a scroll target, towards which Update eases the content. currentPos and the
 * stored LastMapFocus carry the focus between these steps.
 */
#include "meta/Adventures.h"

#include "match/MatchCharacters.h"
#include "meta/AdventureProgress.h"
#include "meta/AdventureTexts.h"
#include "meta/CampaignData.h"
#include "platform/engine/Button.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SpriteRenderer.h"
#include "platform/engine/TextLabel.h"
#include "profile/Prefs.h"
#include "profile/Wallet.h"
#include "rules/Grid.h"
#include "view/SoundControl.h"

#include <algorithm>
#include <cmath>

namespace turfswap {

Adventures* Adventures::instance = nullptr;

namespace {
constexpr Color kGreen{0.36f, 0.86f, 0.45f, 1};
constexpr Color kGrey{0.55f, 0.57f, 0.63f, 1};
constexpr Color kYellow{1.0f, 0.84f, 0.28f, 1};
constexpr Color kLockedRed{1.0f, 0.36f, 0.3f, 1};
constexpr float kFlashSeconds = 0.8f;
constexpr const char* kLocked = "Locked";

// A missing key or one that is not an array gives an empty list, and entries that are not strings
// are dropped, which shifts later ones down.
std::vector<std::string> TextValues(const SceneObject& o, const char* key) {
    std::vector<std::string> out;
    if (o.values.contains(key) && o.values[key].is_array())
        for (const auto& v : o.values[key])
            if (v.is_string()) out.push_back(v.get<std::string>());
    return out;
}

void Paint(TextLabel* text, Color c) {
    if (text) text->color = c;
}

void Paint(SpriteRenderer* image, Color c) {
    if (image) image->color = c;
}

}  // namespace

const ScreenBindings<Adventures>& Adventures::Declaration() {
    static const ScreenBindings<Adventures> declaration = [] {
        ScreenBindings<Adventures> d("Adventures", kScreen);
        d.Bind("Adventure", &Adventures::screen)
            .Bind("Adventure/Top/Title", &Adventures::mapTitleText)
            .Bind("Adventure/Top/Coins", &Adventures::coinCounter)
            .Bind("Adventure/Top/Coins/Icon", &Adventures::coinIcon)
            .Bind("Adventure/Top/Coins/Text", &Adventures::coinText_)
            .Bind("Adventure/View/Content", &Adventures::content)
            .Bind("Adventure/RewardInfo", &Adventures::rewardInfo)
            .Bind("Adventure/RewardInfo/SagaProgress/Title", &Adventures::sagaTitle_)
            .Bind("Adventure/RewardInfo/SagaProgress/Info1", &Adventures::sagaInfo_)
            .Bind("Adventure/RewardInfo/SagaProgress/RewardText", &Adventures::sagaRewardText_)
            .Bind("Adventure/RewardInfo/SagaProgress/RewardIcon", &Adventures::sagaRewardIcon_)
            .Bind("Adventure/RewardInfo/SagaProgress/RewardIcon2", &Adventures::sagaRewardIcon2_)
            .Bind("Adventure/RewardInfo/SagaProgress/RewardIcon2/Icon", &Adventures::sagaRewardItem_)
            .Bind("Adventure/RewardInfo/Progress/Title", &Adventures::progressTitle_)
            .Bind("Adventure/RewardInfo/Progress/Unlock", &Adventures::progressUnlock_)
            .Bind("Adventure/RewardInfo/Progress/Completed", &Adventures::progressCompleted_)
            .Bind("Adventure/RewardInfo/Progress/Info1", &Adventures::progressInfo1_)
            .Bind("Adventure/RewardInfo/Progress/Info2", &Adventures::progressInfo2_)
            .Bind("Adventure/RewardInfo/Rewards/Info1", &Adventures::rewardsInfo1_)
            .Bind("Adventure/RewardInfo/Rewards/Info2", &Adventures::rewardsInfo2_)
            .Bind("Adventure/RewardInfo/Rewards/RewardText", &Adventures::rewardsText_)
            .Bind("Adventure/RewardInfo/Rewards/RewardIcon", &Adventures::rewardsIcon_)
            .Bind("Adventure/RewardInfo/Rewards/RewardIcon2", &Adventures::rewardsIcon2_)
            .Bind("Adventure/RewardInfo/Rewards/RewardIcon2/Icon", &Adventures::rewardsItem_)
            .Bind("Adventure/RewardInfo/Rewards", &Adventures::rewardsAnchor_)
            .Bind("Adventure/Popup", &Adventures::popup)
            .Bind("Adventure/Popup/Box/ProgressBar", &Adventures::popupProgress)
            .Operation("Adventures.NextMap", &Adventures::NextMapOperation)
            .Operation("Adventures.PrevMap", &Adventures::PrevMapOperation)
            .CodeOperation("Adventures.SetAllMapData", &Adventures::SetAllMapData)
            .CodeOperation("Adventures.NextMapLater", &Adventures::NextMap);
        return d;
    }();
    return declaration;
}

Adventures::Adventures(Engine& engine, AdventuresServices services)
    : engine_(engine), s_(services), popup_(engine, *this) {
    // Operations are registered before the screen loads and objects are resolved after it; the
    // sprite values and FindMaps read screen and content, which are not set until Resolve binds
    // them. The behaviour is added after that because Update uses all of these.
    const ScreenBindings<Adventures>& declaration = Declaration();
    operations_ = declaration.Register(engine, *this);
    popup_.Register();
    engine.LoadSceneAdditive(declaration.Screen());
    declaration.Resolve(engine, *this);
    popup_.Resolve();
    levelBgSprite = TextValues(*screen, "levelBgSprite");
    levelBgCompleteSprite = TextValues(*screen, "levelBgCompleteSprite");
    levelLockSprite = TextValues(*screen, "levelLockSprite");
    if (screen->values.contains("goldSprite") && screen->values["goldSprite"].is_string())
        goldSprite = screen->values["goldSprite"].get<std::string>();
    FindMaps();
    behaviour_ = engine.AddBehaviour(*this);
    // The map screen needs the engine, which the wiring root does without: the first one made
    // is the instance, as with the match screen's controllers.
    if (!instance) instance = this;
}

Adventures::~Adventures() {
    // Only the registered instance clears the pointer; a second screen going away must leave the
    // first one's in place.
    if (instance == this) instance = nullptr;
}

const CampaignData& Adventures::Campaign() const {
    return s_.progress.Campaign();
}

void Adventures::FindMaps() {
    maps_ = AdventureNodes::Find(*content, Campaign(), std::string("assets/screens/") + kScreen + ".json");
}

// ---- opening and closing ----

bool Adventures::Open() {
    screen->activeSelf = true;
    // The map is a menu window: the way back from a level hears the menus' music again.
    if (SoundControl* sounds = SoundControl::instance) sounds->MenuMusic();
    // ViewTurnedOn has to come first: it loads currentPos from the stored focus, and PopCity then
    // opens that map's city.
    ViewTurnedOn();
    PopCity(currentPos, true);
    // The player looks at the campaign's window: its badges one step down show.
    s_.badges.ChangeView(BadgePath{kWindow, -1, -1});
    return true;
}

bool Adventures::IsOpen() const {
    return screen->activeSelf;
}

void Adventures::LevelStarted() {
    Close();
}

void Adventures::Close() {
    // Hiding the screen alone would leave the pop-up's own flag set, and the next Open would show
    // it again.
    popup->activeSelf = false;
    screen->activeSelf = false;
}

bool Adventures::StartLevel(int32_t level) {
    Grid* board = Grid::instance;
    if (!board || !Campaign().Level(level)) {
        engine_.LogError("Adventures: level " + std::to_string(level) + " cannot start");
        return false;
    }
    return board->GameSetup(false, level);
}

void Adventures::ViewTurnedOn() {
    KeyValueStore& store = s_.progress.Store();
    pointerDownPos = {};
    currentPos = s_.progress.FocusedMap();
    SetAllMapData();
    SetCityInfosV2(currentPos);
    InstaFocus();
    // Guidance badges on the first levels: only the highest open one keeps its badge.
    const bool pastGuide = s_.progress.LevelState(kScriptedWheelLevel) > 0;
    bool placed = false;
    // With levels 0 to 2 open and 3 locked, sub 3 loses its badge, 2 gets it, and 1 and 0 lose
    // theirs. Past the guide, all four are removed.
    for (int32_t sub = 3; sub >= 0; --sub) {
        const BadgePath badge{kWindow, sub, 0};
        if (!pastGuide && !placed && s_.progress.LevelState(sub) > 0) {
            s_.badges.AddBadge(badge);
            placed = true;
        } else {
            s_.badges.RemoveBadge(badge);
        }
    }
    // Repeats at each opening while ScriptedNotisWheel is 0. The tickets are set, not added, so
    // repeats do not add up.
    if (pastGuide && store.GetInt(Prefs::ScriptedNotisWheel) == 0) {
        store.SetInt(Prefs::Key(Prefs::UiAreasLocked, 1), 0);
        s_.navigation.RefreshLocks();
        s_.badges.AddBadge(BadgePath{1, 0, -1});
        store.SetInt(Prefs::tickets, kScriptedTickets);
    }
    coinCounter->scale = {1, 1};
    CoinsChanged(true);
}

void Adventures::CoinsChanged(bool fresh) {
    // Coins still in flight are held back: 1500 stored with 200 in the air shows 1,300, and the
    // counter climbs as they land.
    const int64_t shown =
        static_cast<int64_t>(s_.progress.Store().GetInt(Prefs::coins)) - s_.flyers.CoinsInAir();
    if (shown == coinsShown_ && !fresh) return;
    // Only a rise bumps the counter; Update eases it back to full size. A fresh draw skips the
    // bump and rewrites the text even when the amount is the same.
    if (shown > coinsShown_ && !fresh) coinCounter->scale = {Wallet::kBumpScale, Wallet::kBumpScale};
    coinsShown_ = shown;
    coinText_->text = AdventureTexts::Amount(shown);
}

// ---- markers ----

void Adventures::UpdateTrophys(int32_t) {
    // The level is ignored and all markers are redrawn, since a win can also open the next level.
    SetAllMapData();
}

void Adventures::SetAllMapData() {
    // Cleared before the loop because SetMapDataV2 sets it for each open level without wins; the
    // highest such level ends up as the one that pulses.
    activeLevel = nullptr;
    for (int32_t level = 0; level < Campaign().LevelCount(); ++level) {
        SetMapDataV2(level);
        popup_.SetMapData(level);
    }
    doneEffects = false;
}

// Markers are numbered through the maps in order: with 5 and 4 markers, level 7 is {1, 2}. The
// last map takes whatever is left, so level 12 gives {1, 7}, past its markers, which SetMapDataV2
// turns away.
std::array<int32_t, 2> Adventures::GetScenePlacements(int32_t level) const {
    int32_t rest = level;
    for (size_t m = 0; m < maps_.size(); ++m) {
        const int32_t count = static_cast<int32_t>(maps_[m].markers.size());
        if (rest < count || m + 1 == maps_.size()) return {static_cast<int32_t>(m), rest};
        rest -= count;
    }
    return {0, rest};
}

void Adventures::SetMapDataV2(int32_t level) {
    const std::array<int32_t, 2> at = GetScenePlacements(level);
    if (at[0] < 0 || at[1] < 0 ||
        at[1] >= static_cast<int32_t>(maps_[static_cast<size_t>(at[0])].markers.size()))
        return;
    Marker& marker = maps_[static_cast<size_t>(at[0])].markers[static_cast<size_t>(at[1])];
    // Each redraw starts from a plain marker: the old click goes, and the scale returns to 1
    // because the pulse may have left it mid-swing. Locked and won markers therefore stay without
    // a click.
    marker.click = {};
    marker.glow->activeSelf = false;
    marker.object->scale = {1, 1};
    const AdventureData* record = Campaign().Level(level);
    const size_t bot = record ? static_cast<size_t>(std::max(0, record->botType)) : 0;
    const auto pick = [bot](const std::vector<std::string>& sprites) {
        // A bot type past the list uses the last sprite: with 3 sprites, type 5 picks index 2. The
        // empty test comes first because size() - 1 would wrap around on an empty list.
        return sprites.empty() ? std::string() : sprites[std::min(bot, sprites.size() - 1)];
    };
    if (s_.progress.LevelState(level) == 0) {
        if (!levelLockSprite.empty()) marker.icon->image = levelLockSprite.front();
        marker.icon->color = kWhite;
        return;
    }
    if (s_.progress.Wins(level) == 0) {
        marker.icon->image = pick(levelBgSprite);
        marker.icon->color = kWhite;
        marker.glow->activeSelf = true;
        activeLevel = marker.object;
        marker.click = marker.button->OnClick([this, level] { StartLevel(level); });
        return;
    }
    marker.icon->image = pick(levelBgCompleteSprite);
}

// ---- the panels ----

void Adventures::SetCityInfosV2(int32_t map) {
    const MapData* record = Campaign().Map(map);
    if (!record) return;
    // The share and chapter number come from currentPos while the reward comes from map, so
    // currentPos must already equal map; SetFocus sets it before calling.
    const std::array<int32_t, 4> progress = s_.progress.GetProgressOfMap(currentPos);
    sagaRewardText_->text = AdventureTexts::Amount(record->amount1);
    sagaRewardIcon_->Owner().activeSelf = record->type1 == 0;
    if (record->type1 == 0) sagaRewardIcon_->image = goldSprite;
    const bool emote = record->type2 == Prefs::typeEmote;
    sagaRewardIcon2_->Owner().activeSelf = emote;
    if (emote && s_.characters) {
        sagaRewardIcon2_->image = s_.characters->EmoteBubble();
        sagaRewardItem_->image = s_.characters->EmoteIcon(record->subType2);
    }
    sagaTitle_->text =
        std::to_string(AdventureTexts::PercentNearest(progress[2], progress[3])) + "% Complete";
    sagaInfo_->text = "Chapter " + std::to_string(currentPos + 1);
}

void Adventures::SetCityInfos(int32_t map) {
    const MapData* record = Campaign().Map(map);
    if (!record || map >= static_cast<int32_t>(maps_.size())) return;
    const std::array<int32_t, 4> progress = s_.progress.GetProgressOfMap(map);
    mapTitleText->text = record->name;
    mapTitleText->color = kWhite;
    progressTitle_->text =
        "City Status - " + std::to_string(AdventureTexts::PercentUp(progress[2], progress[3])) + "%";
    progressUnlock_->text = std::to_string(progress[0]) + "/" + std::to_string(progress[1]);
    progressCompleted_->text = std::to_string(progress[2]) + "/" + std::to_string(progress[3]);
    // The first goal is every level open, the second every win recorded. With 4 of 4 levels open
    // and 7 of 10 wins, the first goal's progress is green and its reward grey, while the second
    // keeps white progress and a lit reward.
    const bool allOpen = progress[0] >= progress[1];
    Paint(progressInfo1_, allOpen ? kGreen : kWhite);
    Paint(progressUnlock_, allOpen ? kGreen : kWhite);
    Paint(rewardsInfo1_, allOpen ? kGrey : kYellow);
    Paint(rewardsText_, allOpen ? kGrey : kWhite);
    Paint(rewardsIcon_, allOpen ? kGrey : kWhite);
    const bool unfinished = progress[2] < progress[3];
    Paint(progressInfo2_, unfinished ? kWhite : kGreen);
    Paint(progressCompleted_, unfinished ? kWhite : kGreen);
    Paint(rewardsInfo2_, unfinished ? kGreen : kGrey);
    Paint(rewardsIcon2_, unfinished ? kWhite : kGrey);
    Paint(rewardsItem_, unfinished ? kWhite : kGrey);
    rewardsText_->text = AdventureTexts::Amount(record->amount1);
    rewardsIcon_->Owner().activeSelf = record->type1 == 0;
    if (record->type1 == 0) rewardsIcon_->image = goldSprite;
    const bool emote = record->type2 == Prefs::typeEmote;
    rewardsIcon2_->Owner().activeSelf = emote;
    if (emote && s_.characters) {
        rewardsIcon2_->image = s_.characters->EmoteBubble();
        rewardsItem_->image = s_.characters->EmoteIcon(record->subType2);
    }

    // The lock banner.
    MapNodes& nodes = maps_[static_cast<size_t>(map)];
    const int32_t state = s_.progress.MapState(map);
    // Dropped before the state is tested, so a map that is no longer locked cannot keep its buy
    // click.
    nodes.buyClick = {};
    if (state != 0) {
        nodes.lockBg->activeSelf = false;
        if (state == 1) {
            // The unlocking shows once: a white flash that fades.
            nodes.lockFlash->activeSelf = true;
            if (auto* flash = nodes.lockFlash->Get<SpriteRenderer>()) {
                flash->color = kWhite;
                engine_.Tweens().ColorTo(*nodes.lockFlash, Color{1, 1, 1, 0}, kFlashSeconds);
            }
            // Stored at once, so the next draw takes the other branch and hides the flash object,
            // which the fade leaves active but transparent.
            s_.progress.SetMapState(map, 2);
        } else {
            nodes.lockFlash->activeSelf = false;
        }
        nodes.banner->activeSelf = true;
        return;
    }
    mapTitleText->text = kLocked;
    mapTitleText->color = kLockedRed;
    nodes.lockBg->activeSelf = true;
    nodes.lockFlash->activeSelf = false;
    nodes.banner->activeSelf = false;
    nodes.lockTitle->text = record->name;
    nodes.lockRules->text = AdventureTexts::RuleList(Campaign(), s_.progress.GetDistrictsOfMap(map));
    nodes.buyText->text = AdventureTexts::Amount(record->price);
    // The same limit as AdventureProgress::UnlockMap, which tests the stored coins again at the
    // click: a price of 500 can be paid with exactly 500 coins. The button keeps this result until
    // the next SetCityInfos.
    const bool affordable = s_.progress.Store().GetInt(Prefs::coins) >= record->price;
    const Color tint = affordable ? kWhite : kGrey;
    nodes.buy->interactable = affordable;
    nodes.buy->normalColor = tint;
    Paint(nodes.buyImage, tint);
    Paint(nodes.buyText, tint);
    Paint(nodes.buyIcon, tint);
    if (affordable) nodes.buyClick = nodes.buy->OnClick([this, map] { UnlockMap(map); });
}

void Adventures::UnlockMap(int32_t map) {
    if (!s_.progress.UnlockMap(map)) return;
    // Shows the flash straight away, while the markers wait for the delayed call; until then a
    // level opened by the purchase still has its old marker.
    SetCityInfos(map);
    CoinsChanged();
    setAllCall_ =
        engine_.InvokeUnscaled("Adventures.SetAllMapData", kSetAllDelaySeconds, [this] { SetAllMapData(); });
}

// ---- focus ----

void Adventures::SetFocus(int32_t map) {
    currentPos = map;
    if (map >= 0 && map < static_cast<int32_t>(maps_.size()))
        targetPos = maps_[static_cast<size_t>(map)].node->rect->position.y;
    s_.progress.Store().SetInt(Prefs::LastMapFocus, map);
    SetCityInfosV2(map);
}

void Adventures::NextMap() {
    KeyValueStore& store = s_.progress.Store();
    if (store.GetInt(Prefs::Key(Prefs::Notification, 3, 2)) == 1) {
        s_.badges.RemoveBadge(BadgePath{kWindow, 2, -1});
        store.SetInt(Prefs::ScriptedNotisNextCity, 1);
    }
    SetFocus(std::min(currentPos + 1, static_cast<int32_t>(content->Children().size()) - 1));
}

void Adventures::PrevMap() {
    SetFocus(std::max(0, currentPos - 1));
}

void Adventures::NextMapOperation() {
    NextMap();
    PopClick(currentPos);
}

void Adventures::PrevMapOperation() {
    PrevMap();
    PopClick(currentPos);
}

void Adventures::InstaFocus() {
    SetFocus(currentPos);
    // Puts the content where Update would ease it to, so there is no scroll to see. A map node at
    // y -800 puts the content at y 800.
    content->rect->position = {0, -targetPos};
}

void Adventures::PopClick(int32_t map) {
    // CloseCities stores a focus of -1, so PopCity has to follow it to store the real one. If the
    // map is out of range the -1 remains, and FocusedMap later reads it as map 0.
    CloseCities();
    PopCity(map, false);
}

void Adventures::PopCity(int32_t map, bool insta) {
    if (map < 0 || map >= static_cast<int32_t>(maps_.size())) return;
    currentPos = map;
    rewardInfo->activeSelf = true;
    s_.progress.Store().SetInt(Prefs::LastMapFocus, map);
    MapNodes& nodes = maps_[static_cast<size_t>(map)];
    nodes.city->activeSelf = true;
    if (insta) {
        nodes.city->scale = {1, 1};
        rewardInfo->scale = {1, 1};
    } else {
        nodes.city->scale = {0.94f, 0.94f};
        engine_.Tweens().ScaleTo(*nodes.city, {1, 1}, 0.2f);
        rewardInfo->scale = {0.96f, 0.96f};
        engine_.Tweens().ScaleTo(*rewardInfo, {1, 1}, 0.2f);
    }
    SetCityInfos(map);
}

void Adventures::CloseCities() {
    for (MapNodes& nodes : maps_) nodes.city->activeSelf = false;
    rewardInfo->activeSelf = false;
    s_.progress.Store().SetInt(Prefs::LastMapFocus, -1);
}

// ---- rewards ----

void Adventures::SpawnBigRewards(int32_t map, int32_t which) {
    const MapData* record = Campaign().Map(map);
    if (!record) return;
    // 1 hands over the map's second reward as an item; any other value sends the first, and only
    // when it is coins (type1 of 0).
    if (which == 1) {
        s_.grants.GrantItem(record->type2, record->subType2);
        return;
    }
    if (record->type1 != 0) return;
    const Vec2 from = rewardsAnchor_->WorldPosition();
    s_.flyers.Spawn(record->amount1 / Prefs::coinsInFlyer, Prefs::coinsInFlyer, from);
}

void Adventures::PayRewards() {
    KeyValueStore& store = s_.progress.Store();
    const int32_t lastWon = store.GetInt(Prefs::LastWonAdventure);
    // A missing key reads as 0 and would name level 0 as last won before it has a win; -1 replaces
    // it.
    if (s_.progress.Wins(lastWon) < 1) store.SetInt(Prefs::LastWonAdventure, -1);
    const MapData* map = Campaign().Map(currentPos);
    if (!map) return;
    // One level's first-win coins per opening.
    for (int32_t level = 0; level < Campaign().LevelCount(); ++level) {
        // State 1 with exactly one win marks a first win not yet paid. Storing state 2 below ends
        // that, and the break leaves further levels for a later call.
        if (s_.progress.LevelState(level) != 1 || s_.progress.Wins(level) != 1 ||
            s_.progress.GetMapOfDistrict(level) != currentPos)
            continue;
        const std::array<int32_t, 2> at = GetScenePlacements(level);
        const Vec2 from =
            maps_[static_cast<size_t>(at[0])].markers[static_cast<size_t>(at[1])].object->WorldPosition();
        // One flyer is added to the whole-number quotient, so a small reward still sends one: 250
        // at 100 a flyer would send 3.
        s_.flyers.Spawn(map->unlockReward / Prefs::coinsInFlyer + 1, Prefs::coinsInFlyer, from);
        s_.progress.SetLevelState(level, 2);
        SetMapDataV2(level);
        break;
    }
    // A completed map's rewards, once.
    const std::string paidKey = Prefs::Key(Prefs::BigRewardsGotten, currentPos);
    if (s_.progress.MapComplete(currentPos) && store.GetInt(paidKey) <= 1) {
        // Marked paid before anything is handed out, so a later call cannot pay the map twice.
        store.SetInt(paidKey, 2);
        SpawnBigRewards(currentPos, 1);
        SpawnBigRewards(currentPos, 0);
        nextMapCall_ = engine_.InvokeUnscaled("Adventures.NextMapLater", kNextMapDelaySeconds, [this] {
            NextMap();
            PopClick(currentPos);
        });
        s_.navigation.LockFor(kNextMapDelaySeconds);
    }
    CoinsChanged();
}

// ---- the drag test ----

void Adventures::PointerDown() {
    pointerDownPos = engine_.GetInput().PointerPosition();
}

void Adventures::PointerUp() {
    // A press point of zero stands for no press, which is how Update tells a held drag from none.
    if (std::hypot(pointerDownPos.x, pointerDownPos.y) >= 0.1f) pointerDownPos = {};
}

bool Adventures::lockPopup() {
    // Sideways movement only, in either direction: a press at x 300 now at 260 gives 40, whose
    // size is compared with kDragPixels. The answer rests on the press point, which PointerUp
    // clears.
    swipeExtra = pointerDownPos.x - engine_.GetInput().PointerPosition().x;
    return std::abs(swipeExtra) > kDragPixels;
}

// ---- each frame ----

void Adventures::Update(Engine& engine) {
    if (!screen->activeSelf || currentPos < 0) return;
    const float dt = engine.Clock().UnscaledDeltaTime();
    if (activeLevel) {
        const float s = 1 + kPulse * std::sin(kPulseSpeed * static_cast<float>(engine.Clock().Time()));
        activeLevel->scale = {s, s};
    }
    KeyValueStore& store = s_.progress.Store();
    // doneEffects stays false while the tutorial or loading holds the payout back, so it is
    // delayed and not lost. Afterwards it waits for the next SetAllMapData.
    if (!doneEffects && store.GetInt(Prefs::TutorialDone) == 1 && !s_.navigation.IsLoading()) {
        PayRewards();
        doneEffects = true;
    }
    CoinsChanged();
    // Clamping the step to 1 makes a long frame land on the target instead of overshooting; the
    // other easings below do the same.
    coinCounter->scale = Lerp(coinCounter->scale, Vec2{1, 1}, Clamp01(Wallet::kScaleEaseRate * dt));
    popup_.FadeUnlockEffect(dt);
    popup_.AnimateChallenges(dt);
    // The drag test: where the pointer went down, unless the pop-up is open.
    swipeExtra = 0;
    const Input& input = engine.GetInput();
    if (popup_.PopupOpen()) {
        pointerDownPos = {};
    } else {
        // The press is taken before the held test, so the frame of a press measures from the new
        // point and not the previous one.
        if (input.PointerDown()) PointerDown();
        if (input.PointerUp()) PointerUp();
        if (input.PointerHeld() && (pointerDownPos.x != 0 || pointerDownPos.y != 0))
            swipeExtra = pointerDownPos.x - input.PointerPosition().x;
    }
    content->rect->position = Lerp(content->rect->position, Vec2{0, -targetPos}, Clamp01(kScrollRate * dt));
    // Each mark's first child settles to normal size and white from whatever it was given; marks
    // without a child are left out.
    for (const auto& mark : popupProgress->Children()) {
        if (mark->Children().empty()) continue;
        SceneObject& grow = *mark->Children().front();
        grow.scale = Lerp(grow.scale, Vec2{1, 1}, Clamp01(kProgressRate * dt));
        if (auto* image = grow.Get<SpriteRenderer>())
            image->color = Lerp(image->color, kWhite, Clamp01(kProgressRate * dt));
    }
}

}  // namespace turfswap
