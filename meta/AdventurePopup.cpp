/*
 * Fills and drives the level pop-up, the information boxes on the maps, the list of levels and the
 * unlock effect, from the campaign's records and the stored progress. Resolve has to run before
 * the rest, as popup, list and the buttons are used without a null check. A click on a box goes
 * through SetPopupData to ActivatePopup, and the pop-up's two buttons go through Start to the
 * owner's StartLevel. ToggleItem only sets a list row going; AnimateChallenges moves it on, as
 * FadeUnlockEffect does the unlock effect, by the unscaled time passed in.
 */
#include "meta/AdventurePopup.h"

#include "meta/AdventureProgress.h"
#include "meta/AdventureTexts.h"
#include "meta/Adventures.h"
#include "meta/CampaignData.h"
#include "platform/engine/Button.h"
#include "platform/engine/Engine.h"
#include "platform/engine/RectMask.h"
#include "platform/engine/SpriteRenderer.h"
#include "platform/engine/TextLabel.h"
#include "profile/Prefs.h"

#include <algorithm>

namespace turfswap {

namespace {
constexpr Color kGrey{0.55f, 0.57f, 0.63f, 1};

void SetActive(SceneObject* o, bool on) {
    if (o) o->activeSelf = on;
}

// Gives null for a null parent or an index past the end, so calls can be nested, as in
// Child(Child(step, 1), 0), and the result handed to SetActive unchecked.
SceneObject* Child(SceneObject* o, size_t index) {
    return o && index < o->Children().size() ? o->Children()[index].get() : nullptr;
}

// Turns an image child on or off: shown and drawn only when on.
void Light(SceneObject* o, bool on) {
    SetActive(o, on);
}

void Usable(Button* button, bool on) {
    if (button) button->interactable = on;
}
}  // namespace

const ScreenBindings<AdventurePopup>& AdventurePopup::Declaration() {
    static const ScreenBindings<AdventurePopup> declaration = [] {
        ScreenBindings<AdventurePopup> d("AdventurePopup", Adventures::kScreen);
        d.Bind("Adventure/Popup", &AdventurePopup::popup)
            .Bind("Adventure/Popup/Box/TitleBg/Title", &AdventurePopup::title)
            .Bind("Adventure/Popup/Box/Progress", &AdventurePopup::progress)
            .Bind("Adventure/Popup/Box/ProgressBar", &AdventurePopup::progressBar)
            .Bind("Adventure/Popup/Box/Rules", &AdventurePopup::rules)
            .Bind("Adventure/Popup/Box/Advantage", &AdventurePopup::advantage)
            .Bind("Adventure/Popup/Box/Advantage/Text", &AdventurePopup::advantageText)
            .Bind("Adventure/Popup/Box/Play", &AdventurePopup::play)
            .Bind("Adventure/Popup/Box/Continue", &AdventurePopup::resume)
            .Bind("Adventure/Popup/Box/Continue/Text", &AdventurePopup::resumeText)
            .Bind("Adventure/List", &AdventurePopup::list)
            .Bind("Adventure/List/View/Content", &AdventurePopup::listContent)
            .Operation("Adventures.ClosePopup", &AdventurePopup::ClosePopup)
            .Operation("Adventures.ShowList", &AdventurePopup::ShowList)
            .Operation("Adventures.HideList", &AdventurePopup::HideList);
        return d;
    }();
    return declaration;
}

AdventurePopup::AdventurePopup(Engine& engine, Adventures& owner) : engine_(engine), owner_(owner) {}

void AdventurePopup::Register() {
    operations_ = Declaration().Register(engine_, *this);
}

void AdventurePopup::Resolve() {
    Declaration().Resolve(engine_, *this);
    // Settings come from the pop-up object's own values; a missing or wrongly typed one keeps the
    // member's default. In districtColors a string that is no colour gives white, an entry that is
    // no string keeps the default, and entries past the array's size are ignored.
    const nlohmann::json& values = popup->values;
    if (values.contains("lockSprite") && values["lockSprite"].is_string())
        lockSprite = values["lockSprite"].get<std::string>();
    if (values.contains("districtColors") && values["districtColors"].is_array())
        for (size_t i = 0; i < districtColors.size() && i < values["districtColors"].size(); ++i)
            if (values["districtColors"][i].is_string())
                districtColors[i] =
                    Color::Parse(values["districtColors"][i].get<std::string>()).value_or(kWhite);
    if (values.contains("openSpeed") && values["openSpeed"].is_number())
        openSpeed = values["openSpeed"].get<float>();
    // One slot per level. SetMapData binds no click for a level without a slot, so this has to
    // come before it.
    infoClicks_.resize(static_cast<size_t>(owner_.Progress().Campaign().LevelCount()));
}

bool AdventurePopup::PopupOpen() const {
    return popup->activeSelf;
}

// ---- the level pop-up ----

void AdventurePopup::SetPopupData(int32_t level) {
    AdventureProgress& stored = owner_.Progress();
    const CampaignData& campaign = stored.Campaign();
    const AdventureData* record = campaign.Level(level);
    // An unknown level leaves the pop-up and its buttons as they were, while a map that is not
    // found just makes the reward amounts 0.
    if (!record) return;
    shownLevel = level;
    const int32_t wins = stored.Wins(level);
    const MapData* map = campaign.Map(stored.GetMapOfDistrict(level));
    const int32_t winReward = map ? map->winReward : 0;
    title->text = record->name;
    for (int32_t idx = 2; idx >= 0; --idx) {
        SceneObject* step = Child(progress, static_cast<size_t>(idx));
        if (!step) continue;
        const bool shown = idx < record->matches;
        SetActive(step, shown);
        // The steps shown share the row evenly.
        if (shown && step->rect) {
            // With 2 matches the width is 0.5: step 0 spans 0 to 0.5 and step 1 spans 0.5 to 1.
            // The cap at 3 matches the three steps the loop handles, so a record with more matches
            // still fills the row.
            const float width = 1.0f / static_cast<float>(std::min(record->matches, 3));
            step->rect->anchorMin.x = width * static_cast<float>(idx);
            step->rect->anchorMax.x = width * static_cast<float>(idx + 1);
        }
        SetActive(Child(step, 1), shown);
        // With 1 win of 3, step 0 has child 3 on, step 1 is the one with child 2 off, being the
        // next match to win, and step 2 has child 2 on and child 3 off.
        Light(Child(step, 2), wins != idx);
        Light(Child(step, 3), idx < wins);
        if (auto* label = Child(Child(step, 1), 0)) {
            // The amount grows with the step: a winReward of 50 gives 50, 100 and 150.
            if (auto* text = label->Get<TextLabel>())
                text->text = AdventureTexts::Amount(winReward * (idx + 1));
        }
        SceneObject* segment = Child(progressBar, static_cast<size_t>(idx));
        Light(segment, idx < wins);
        // The bar's segment takes over the anchors of its step, so this has to follow the step's
        // layout above.
        if (shown && segment && segment->rect && step && step->rect) {
            segment->rect->anchorMin.x = step->rect->anchorMin.x;
            segment->rect->anchorMax.x = step->rect->anchorMax.x;
        }
    }
    // A negative ruleSet is read as rule set 0.
    rules->text = AdventureTexts::RuleLines(campaign.RuleText(std::max(0, record->ruleSet)));
    SetActive(advantage, record->botAdvantage > 0);
    if (record->botAdvantage > 0)
        advantageText->text = "Gets " + std::to_string(record->botAdvantage) + " free moves!";
    Usable(play, true);
    // A stored string shorter than kResumableLength counts as no saved game, and Continue is
    // greyed out.
    const bool saved = stored.SavedGame(level).size() >= kResumableLength;
    Usable(resume, saved);
    resumeText->color = saved ? kWhite : kGrey;
    // The handlers hold the level by value, so both buttons are bound anew for each level shown;
    // otherwise they would start the one shown before. Play drops the saved game before starting,
    // Continue leaves it in the store.
    playClick_ = play->OnClick([this, level] {
        DeleteSave(level);
        Start(level, play);
    });
    resumeClick_ = resume->OnClick([this, level] { Start(level, resume); });
    // The guidance badge on the play button, and the player now looks at this level.
    if (SceneObject* badge =
            owner_.BadgeOutlet().DynamicBadge(BadgePath{Adventures::kWindow, level, 0}, play->Owner())) {
        if (badge->rect) badge->rect->position.x += kBadgeShift;
    }
    owner_.BadgeOutlet().ChangeView(BadgePath{Adventures::kWindow, level, -1});
}

// The pressed button is turned off only when the owner accepts the start, so a refused start
// leaves it usable. The next SetPopupData sets both buttons afresh.
void AdventurePopup::Start(int32_t level, Button* used) {
    if (owner_.StartLevel(level)) Usable(used, false);
}

// The pop-up's data may already be filled in by SetPopupData; while lockPopup() holds, that alone
// does not bring it up.
void AdventurePopup::ActivatePopup() {
    if (owner_.lockPopup()) return;
    popup->activeSelf = true;
}

// Puts the level in the badge view back to -1, after SetPopupData had set it to the level shown.
void AdventurePopup::PopupClosed() {
    owner_.BadgeOutlet().ChangeView(BadgePath{Adventures::kWindow, -1, -1});
}

void AdventurePopup::ClosePopup() {
    popup->activeSelf = false;
    PopupClosed();
}

void AdventurePopup::DisablePopups() {
    const size_t n = static_cast<size_t>(owner_.Progress().Campaign().LevelCount());
    for (size_t i = 0; i < n && i < popup->Children().size(); ++i) popup->Children()[i]->activeSelf = false;
}

void AdventurePopup::DeleteSave(int32_t level) {
    owner_.Progress().Store().SetString(Prefs::Key(Prefs::SavedGames, level), "");
}

// ---- information boxes ----

SceneObject* AdventurePopup::InfoBox(int32_t level) const {
    // at[0] is the map and at[1] the box in its city overlay. With 6 children the boxes are 0 to
    // 4: 4 passes because 5 is below 6, while 5, the lock banner, gives null.
    const std::array<int32_t, 2> at = owner_.GetScenePlacements(level);
    const auto& maps = owner_.Maps();
    if (at[0] < 0 || at[0] >= static_cast<int32_t>(maps.size())) return nullptr;
    SceneObject* city = maps[static_cast<size_t>(at[0])].city;
    // The lock banner is the city's last child; the boxes come before it.
    if (at[1] < 0 || static_cast<size_t>(at[1]) + 1 >= city->Children().size()) return nullptr;
    return city->Children()[static_cast<size_t>(at[1])].get();
}

// Redraws one level's box from the stored progress. Without a box, a record or an InfoBg nothing
// is touched; other absent parts are skipped one by one.
void AdventurePopup::SetMapData(int32_t level) {
    SceneObject* box = InfoBox(level);
    AdventureProgress& progress = owner_.Progress();
    const AdventureData* record = progress.Campaign().Level(level);
    if (!box || !record) return;
    SceneObject* info = box->Find("InfoBg");
    if (!info) return;
    for (const char* path : {"Title", "Title/Title"})
        if (SceneObject* o = info->Find(path); o && o->Get<TextLabel>())
            o->Get<TextLabel>()->text = record->name;
    const bool locked = progress.LevelState(level) == 0;
    const int32_t wins = progress.Wins(level);
    if (SceneObject* icon = info->Find("Icon"); icon && icon->Get<SpriteRenderer>())
        icon->Get<SpriteRenderer>()->image = locked ? lockSprite : record->titleIconSprite;
    SetActive(info->Find("LockText"), locked);
    SetActive(info->Find("Status"), !locked);
    SceneObject* marks = info->Find("Progress");
    SetActive(marks, !locked);
    if (!locked)
        for (int32_t idx = 2; idx >= 0; --idx) {
            SceneObject* mark = Child(marks, static_cast<size_t>(idx));
            SetActive(mark, idx < record->matches);
            Light(Child(mark, 0), idx < wins);
        }
    const size_t slot = static_cast<size_t>(level);
    // The handler keeps locked as it is now, so after a level opens its box needs another
    // SetMapData before a click brings up the pop-up. A click on a locked level still fills in the
    // data but shows nothing.
    if (SceneObject* text = box->Find("Text"); text && text->Get<Button>() && slot < infoClicks_.size())
        infoClicks_[slot] = text->Get<Button>()->OnClick([this, level, locked] {
            SetPopupData(level);
            if (!locked) ActivatePopup();
        });
    // The same limit as for Continue in SetPopupData: with a kResumableLength of 10, a string of
    // 10 characters shows the mark and one of 9 does not.
    SetActive(info->Find("SaveGame"), progress.SavedGame(level).size() > kResumableLength - 1);
    TextLabel* status = info->Find("Status") ? info->Find("Status")->Get<TextLabel>() : nullptr;
    SpriteRenderer* bg = box->Find("Bg") ? box->Find("Bg")->Get<SpriteRenderer>() : nullptr;
    if (status && wins >= record->matches) {
        status->text = "Liberty 100%";
        status->color = statusDone;
        if (bg) bg->color = districtColors[0];
    } else if (status) {
        status->text =
            "Liberty " + std::to_string(AdventureTexts::PercentNearest(wins, record->matches)) + "%";
        status->color = statusOpen;
        if (bg) bg->color = districtColors[1];
    }
    // Colour 0 stands for fully won, 1 for open and 2 for locked. The locked colour comes last
    // because the branches above do not look at locked and may have set one of the others.
    if (locked && bg) bg->color = districtColors[2];
}

// ---- the list ----

void AdventurePopup::ShowList() {
    list->activeSelf = true;
    // Rows are built when there are none yet; a later opening reuses them, as HideList only hides
    // the list.
    if (challengeItems.empty()) PopulateChallengeList();
}

void AdventurePopup::HideList() {
    list->activeSelf = false;
}

void AdventurePopup::PopulateChallengeList() {
    for (int32_t level = 0; level < owner_.Progress().Campaign().LevelCount(); ++level) {
        // A row starts shut, at fraction 0, with direction -1 so that its first toggle turns it to
        // 1, opening.
        itemAnimations.emplace_back(0.0f, -1.0f);
        SpawnChallengeItem(level, level);
    }
    owner_.SetAllMapData();
}

// index picks the level's record and the level its play button starts; realIndex picks the entry
// of itemAnimations that a press on the top part toggles. PopulateChallengeList passes the same
// number for both.
void AdventurePopup::SpawnChallengeItem(int32_t index, int32_t realIndex) {
    AdventureProgress& progress = owner_.Progress();
    const AdventureData* record = progress.Campaign().Level(index);
    Scene* scene = engine_.SceneOf(*listContent);
    SceneObject* row = scene ? scene->Instantiate("ChallengeItem", *listContent) : nullptr;
    if (!record || !row) return;
    row->name = "Item" + std::to_string(index);
    SceneObject* top = row->Find("TopBg");
    SceneObject* bottom = row->Find("Bottom");
    // AnimateChallenges uses row and bottom without a null check, so a row lacking its parts must
    // not reach challengeItems.
    if (!top || !bottom) return;
    if (SceneObject* icon = row->Find("TopBg/Icon"); icon && icon->Get<SpriteRenderer>())
        icon->Get<SpriteRenderer>()->image = record->titleIconSprite;
    if (SceneObject* text = row->Find("TopBg/ProgressText"); text && text->Get<TextLabel>())
        text->Get<TextLabel>()->text =
            std::to_string(progress.Wins(index)) + "/" + std::to_string(record->matches - 1);
    if (SceneObject* text = row->Find("TopBg/Name"); text && text->Get<TextLabel>())
        text->Get<TextLabel>()->text = record->name;
    if (SceneObject* text = row->Find("Bottom/RuleText"); text && text->Get<TextLabel>())
        text->Get<TextLabel>()->text = progress.Campaign().RuleText(std::max(0, record->ruleSet));
    if (SceneObject* signs = row->Find("Bottom/ProgBg"))
        for (int32_t i = 0; i < record->matches; ++i) {
            SceneObject* sign = scene->Instantiate("ChallengeSign", *signs);
            if (!sign || !sign->rect) continue;
            const float m = static_cast<float>(record->matches);
            const float centre = (static_cast<float>(i) + 1) / m;
            sign->rect->anchorMin = {centre - 0.5f / m, 0.5f};
            sign->rect->anchorMax = {centre + 0.5f / m, 0.5f};
        }
    if (Button* toggle = top->Get<Button>())
        rowClicks_.push_back(toggle->OnClick([this, realIndex] { ToggleItem(realIndex); }));
    if (SceneObject* start = row->Find("Bottom/Play"); start && start->Get<Button>())
        rowClicks_.push_back(start->Get<Button>()->OnClick([this, index] { owner_.StartLevel(index); }));
    challengeItems.emplace_back(row, bottom);
}

void AdventurePopup::ToggleItem(int32_t index) {
    if (index < 0 || index >= static_cast<int32_t>(itemAnimations.size())) return;
    auto& [fraction, direction] = itemAnimations[static_cast<size_t>(index)];
    direction = direction == -1 || direction == 0 ? 1.0f : -1.0f;
    // The first step is taken here because AnimateChallenges opens a row only above fraction 0 and
    // shuts it only below 1. With a step of 0.05 a shut row goes to 0.05 and an open one to 0.95;
    // left at 0 or 1 they would never start moving.
    fraction = std::clamp(fraction + engine_.Clock().UnscaledDeltaTime() * openSpeed * direction, 0.0f, 1.0f);
}

void AdventurePopup::AnimateChallenges(float unscaledDt) {
    // Nothing moves while the list is hidden, so a half-open row carries on from the same fraction
    // when the list is shown again.
    if (challengeItems.empty() || !list->activeSelf) return;
    // a is the top edge of the next row and runs downwards into negative numbers, so rows below an
    // opening one slide down with it.
    float a = kListTop;
    const float step = unscaledDt * openSpeed;
    for (size_t i = 0; i < challengeItems.size() && i < itemAnimations.size(); ++i) {
        auto& [fraction, direction] = itemAnimations[i];
        if (fraction > 0 && direction == 1) fraction = std::min(1.0f, fraction + step);
        if (fraction < 1 && direction == -1) fraction = std::max(0.0f, fraction - step);
        auto [row, bottom] = challengeItems[i];
        if (row->rect) row->rect->position.y = a;
        if (bottom->rect) bottom->rect->sizeDelta.y = fraction * itemOpenExtraHeight;
        SetActive(bottom, fraction > 0);
        const bool last = i + 1 == challengeItems.size();
        // With an itemHeight of 100 and an extra height of 60, a row at fraction 0.5 moves a down
        // by 130. The last row reserves the full 160 even when shut, so opening it does not change
        // the height of the content.
        a -= itemHeight + (last ? itemOpenExtraHeight : fraction * itemOpenExtraHeight);
    }
    if (listContent->rect) listContent->rect->sizeDelta.y = -a;
}

// ---- the unlock effect ----

void AdventurePopup::BuildUnlockEffect(int32_t level) {
    // There is one effect at a time: one still fading is destroyed first, or its object would stay
    // under the content with no pointer left to fade it.
    if (unlockEffect) {
        if (Scene* scene = engine_.SceneOf(*unlockEffect)) scene->Destroy(*unlockEffect);
        unlockEffect = nullptr;
    }
    AdventureProgress& progress = owner_.Progress();
    SceneObject* box = InfoBox(level);
    Scene* scene = box ? engine_.SceneOf(*box) : nullptr;
    if (scene) {
        SceneObject& copy = scene->Instantiate(*box, *owner_.content);
        copy.name = "UnlockEffect";
        if (copy.rect && box->rect) {
            // InfoBox has found a box for this level, so at[0] is a valid map index and needs no
            // further check.
            const std::array<int32_t, 2> at = owner_.GetScenePlacements(level);
            const SceneObject* node = owner_.Maps()[static_cast<size_t>(at[0])].node;
            // The copy hangs under the scroll content and not inside the map, so the map node's
            // position is added: a box at (40, 10) in a map at (0, 900) puts the copy at (40,
            // 910).
            if (node->rect) copy.rect->position = box->rect->position + node->rect->position;
        }
        // The copy keeps its background but loses the wording and the part that takes clicks on a
        // real box.
        for (const char* gone : {"Text", "InfoBg"})
            if (SceneObject* o = copy.Find(gone)) scene->Destroy(*o);
        unlockBg_ = copy.Find("Bg");
        // FadeUnlockEffect looks for the image it fades in the first child of this object, so the
        // order of its children matters.
        if (SceneObject* bg = unlockBg_) {
            bg->Add(std::make_unique<RectMask>());
            if (auto* image = bg->Get<SpriteRenderer>()) image->color = kWhite;
            scene->Instantiate("Masker", *bg);
        }
        unlockEffect = &copy;
        unlockTime = 1;
    }
    // The level's first-win coins, one flyer per full flyer's worth.
    const MapData* map = progress.Campaign().Map(progress.FocusedMap());
    // Without an effect the coins start from a default Vec2.
    const Vec2 from = unlockEffect ? unlockEffect->WorldPosition() : Vec2{};
    // With an unlockReward of 100 and 20 coins in a flyer, 5 flyers of 20 are sent. The reward is
    // that of the focused map, which is not looked up from level.
    if (map) owner_.FlyerOutlet().Spawn(map->unlockReward / Prefs::coinsInFlyer, Prefs::coinsInFlyer, from);
    // Both values are stored even when no box was found and there was no effect to show.
    progress.SetLevelState(level, 2);
    progress.Store().SetInt(Prefs::LastWonAdventure, -1);
}

// unlockTime runs down from 1 and serves as the image's alpha as well: at a rate of 0.5 per second
// the alpha is 0.5 after one second, and the effect goes soon after the second one.
void AdventurePopup::FadeUnlockEffect(float unscaledDt) {
    if (!unlockEffect) return;
    unlockTime -= Adventures::kUnlockFadeRate * unscaledDt;
    // unlockBg_ points into the copy, so it is cleared along with it, and the null unlockEffect
    // makes later calls return at once.
    if (unlockTime < 0) {
        if (Scene* scene = engine_.SceneOf(*unlockEffect)) scene->Destroy(*unlockEffect);
        unlockEffect = nullptr;
        unlockBg_ = nullptr;
        return;
    }
    if (unlockBg_ && !unlockBg_->Children().empty())
        if (auto* image = unlockBg_->Children().front()->Get<SpriteRenderer>())
            image->color = Color{1, 1, 1, unlockTime};
}

}  // namespace turfswap
