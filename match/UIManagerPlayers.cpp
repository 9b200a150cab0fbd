// UIManager's two players: their names and ratings above the board, and
// their characters below it: who is dressed as whom, when they step in,
// their reactions to the match, the emotes they say (the bubbles and the tray
// are EmoteBubbles') and the snores of a computer that passes its turns.
#include "match/CampaignLevels.h"
#include "match/HudRules.h"
#include "match/MatchView.h"
#include "match/MoveManager.h"
#include "match/UIManager.h"
#include "platform/engine/Animator.h"
#include "platform/engine/Engine.h"
#include "platform/engine/TextLabel.h"
#include "rules/Grid.h"
#include "rules/Services.h"

#include <algorithm>

namespace turfswap {

namespace {

// The opponent of the tutorial.
constexpr int32_t kTutorialOpponent = 4;
constexpr WearSet kNoWear{-1, -1, -1, -1};
// The sleeping opponent's clip, from its start each time it falls asleep.
constexpr const char* kSnoreClip = "Snore";

std::string WearText(const WearSet& wear) {
    std::string text;
    for (int32_t item : wear) text += (text.empty() ? "" : ",") + std::to_string(item);
    return text;
}

// The direct child of an object by name, without a path lookup.
SceneObject* ChildNamed(SceneObject& parent, const std::string& name) {
    for (const auto& child : parent.Children())
        if (child->name == name) return child.get();
    return nullptr;
}

// The "elo" of a player's properties as a number; 0 when it is missing or not a number.
int32_t EloOf(const std::optional<PlayerProperties>& properties) {
    if (!properties) return 0;
    auto it = properties->find("elo");
    return it == properties->end() ? 0 : HudRules::Elo(it->second);
}

bool LocalIsPlayer1() {
    return !MoveManager::instance || MoveManager::instance->OwnPlayerType() == 1;
}

}  // namespace

void UIManager::SetNames(const std::string& master, const std::string& slave,
                         const std::optional<PlayerProperties>& customs1,
                         const std::optional<PlayerProperties>& customs2) {
    const bool isMaster = !MoveManager::instance || MoveManager::instance->IsMaster();
    leftName->text = isMaster ? master : slave;
    // A player who has not chosen a nickname yet is "You".
    if (leftName->text.empty()) leftName->text = Text(kYouKey);
    rightName->text = isMaster ? slave : master;
    if (!customs1 && !customs2) {
        leftRank->text.clear();
        rightRank->text.clear();
        leftRankGroup->activeSelf = false;
        rightRankGroup->activeSelf = false;
        return;
    }
    leftRank->text = std::to_string(EloOf(isMaster ? customs1 : customs2));
    rightRank->text = std::to_string(EloOf(isMaster ? customs2 : customs1));
    leftRankGroup->activeSelf = true;
    rightRankGroup->activeSelf = true;
    DressEnemyFrom(isMaster ? customs2 : customs1);
}

void UIManager::DressEnemyFrom(const std::optional<PlayerProperties>& properties) {
    std::optional<std::array<int32_t, 5>> visuals;
    if (properties) {
        auto it = properties->find("visuals");
        if (it != properties->end()) visuals = HudRules::Visuals(it->second);
    }
    const std::array<int32_t, 5> fields = visuals.value_or(std::array<int32_t, 5>{0, -1, -1, -1, -1});
    if (visuals && (!MoveManager::instance || MoveManager::instance->IsMaster()))
        for (size_t i = 1; i < fields.size(); ++i) engine_.Log(std::to_string(fields[i]));
    enemyWear = {fields[1], fields[2], fields[3], fields[4]};
    characterTypes[1] = fields[0];
    if (s_.characters) s_.characters->DressEnemy(*rightCharacter_, fields[0], enemyWear);
}

void UIManager::DressCharacters(bool online) {
    // The local player stands on the left; offline the computer's character is the level's.
    UnswapSlots();
    for (SceneObject* c : characters) c->activeSelf = false;
    sleepEffect->activeSelf = false;
    if (s_.characters) {
        characterTypes[0] = s_.characters->DressOwn(*leftCharacter_);
        ownWear = s_.characters->OwnWear();
    }
    if (!online) {
        const int32_t level = Grid::instance ? Grid::instance->adventureIndex : -1;
        const bool tutorial = MoveManager::instance && MoveManager::instance->IsTutorial();
        characterTypes[1] = tutorial ? kTutorialOpponent : std::max(0, s_.levels.BotType(level));
        enemyWear = kNoWear;
        if (s_.characters) s_.characters->DressEnemy(*rightCharacter_, characterTypes[1], enemyWear);
    }
    engine_.Log("characters: own " + std::to_string(characterTypes[0]) + " wearing " + WearText(ownWear) +
                ", opponent " + std::to_string(characterTypes[1]) + " wearing " + WearText(enemyWear));
    // Slot 0 is player 1's: the other client sees player 1 on the right.
    if (s_.view.Flipped()) {
        std::swap(characters[0], characters[1]);
        std::swap(characterTypes[0], characterTypes[1]);
    }
    engine_.Invoke("UIManager.SpawnFirstCharacter", kFirstCharacterDelay);
    if (!skipEnemySpawn) engine_.Invoke("UIManager.SpawnSecondCharacter", kSecondCharacterDelay);
    skipEnemySpawn = false;
}

void UIManager::HideCharacters() {
    // The slots as the screen has them, both off stage.
    UnswapSlots();
    leftCharacter_->activeSelf = false;
    rightCharacter_->activeSelf = false;
    sleepEffect->activeSelf = false;
    emotes_->Clear();
}

void UIManager::UnswapSlots() {
    if (characters[0] == leftCharacter_) return;
    characters = {leftCharacter_, rightCharacter_};
    std::swap(characterTypes[0], characterTypes[1]);
}

void UIManager::SpawnFirstCharacter() {
    characters[0]->activeSelf = true;
}

void UIManager::SpawnSecondCharacter() {
    characters[1]->activeSelf = true;
}

void UIManager::React(int32_t slot, const char* trigger) {
    if (slot < 0 || slot > 1) return;
    SceneObject* character = characters[static_cast<size_t>(slot)];
    if (!character || !character->ActiveInHierarchy()) return;
    if (auto* animator = character->Get<Animator>()) animator->SetTrigger(engine_, trigger);
}

void UIManager::CharacterWin(int32_t slot) {
    React(slot, "win");
}

void UIManager::CharacterLose(int32_t slot) {
    React(slot, "lose");
}

void UIManager::CharacterHurt(bool slot) {
    React(slot ? 1 : 0, "hit");
}

void UIManager::CharacterPunch(int32_t slot) {
    React(slot, "punch");
    if (s_.sounds) s_.sounds->PlayNamed("hit");
}

void UIManager::CharacterAttack(int32_t slot) {
    React(slot, "attack");
}

void UIManager::CharacterNudge(int32_t slot) {
    React(slot, "nudge");
}

std::string UIManager::OpponentHandSprite() const {
    if (!s_.characters) return {};
    return s_.characters->HandSprite(characterTypes[LocalIsPlayer1() ? 1 : 0]);
}

void UIManager::SleepEffect() {
    // Already snoring: the snores go on as they are.
    if (sleepEffect->activeSelf) return;
    SceneObject& sleeper = *characters[1];
    SceneObject* head = ChildNamed(sleeper, "Head");
    const Vec2 top = (head ? *head : sleeper).WorldPosition();
    // Towards the outside of the screen, away from the board's middle.
    const float side = top.x >= centreMark->WorldPosition().x ? kSleepSide : -kSleepSide;
    sleepEffect->SetWorldPosition({top.x + side, top.y + kSleepRise});
    sleepEffect->activeSelf = true;
    if (auto* animator = sleepEffect->Get<Animator>()) animator->Play(engine_, kSnoreClip);
}

// ---- emotes ----

void UIManager::ToggleEmotes() {
    emotes_->ToggleTray();
}

void UIManager::PressEmote(size_t traySlot) {
    const int32_t emote = emotes_->Press(traySlot);
    if (emote >= 0) SpawnEmote(emote, LocalIsPlayer1() ? 0 : 1, true);
}

void UIManager::SpawnEmote(int32_t type, int32_t slot, bool send) {
    if (slot < 0 || slot > 1 || !emotes_->MayShow(send)) return;
    MoveManager* match = MoveManager::instance;
    if (send && match && match->isOnline) match->SendEmote(type);
    React(slot, "attack");
    // The own side speaks towards the board's middle from the left, the other from the right.
    const bool toRight = (slot == 1) == s_.view.Flipped();
    emotes_->Show(type, *characters[static_cast<size_t>(slot)], toRight);
}

void UIManager::ArmTester() {
    if (!matchScreen->values.contains("tester")) return;
    const auto& value = matchScreen->values["tester"];
    if (value.is_boolean())
        tester = tester || value.get<bool>();
    else
        engine_.LogError("UIManager: the match screen's \"tester\" value is not true or false");
}

void UIManager::TestEmote() {
    if (!tester) return;
    tester = false;
    PlatformRandom& random = RulesServices::Random();
    const int32_t type = random.Range(0, kTesterEmotes);
    SpawnEmote(type, random.Range(0, 2), false);
}

}  // namespace turfswap
