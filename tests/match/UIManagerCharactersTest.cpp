// The two players' characters below the board on the real match screen: who
// is dressed as whom at the match start, when they step in, where they stand
// on the other client's mirrored view, their reactions, the emote tray, the
// limit on sent emotes and where a bubble goes, the opponent's swipe hand and
// the own character on the end screen.
#include "platform/engine/Animator.h"
#include "platform/engine/SpriteRenderer.h"
#include "profile/Prefs.h"
#include "tests/match/UIManagerFixture.h"

#include <gtest/gtest.h>

namespace turfswap::test {
namespace {

constexpr WearSet kNoWear{-1, -1, -1, -1};

class UIManagerCharacters : public UIManagerTest {
protected:
    SceneObject& Left() { return *engine->CurrentScene().Find("BoardWorld/BottomEdge/LeftCharacter"); }
    SceneObject& Right() { return *engine->CurrentScene().Find("BoardWorld/BottomEdge/RightCharacter"); }
    const std::string& Clip(SceneObject& character) { return character.Get<Animator>()->Current(); }
    const RecordingCharacters::Dressing& DressingOf(SceneObject& o) { return characters.dressed.at(&o); }
    // The emote bubbles on screen, oldest first.
    std::vector<SceneObject*> Bubbles() {
        std::vector<SceneObject*> out;
        for (const auto& child : ui->topUi->Children()) out.push_back(child.get());
        return out;
    }
    Vec2 HeadOf(SceneObject& character) { return character.Find("Head")->WorldPosition(); }
    void OnlineWithVisuals(bool master, const std::string& visuals) {
        (master ? room.slaveProperties : room.masterProperties)->insert({"visuals", visuals});
        StartOnline(master);
    }
};

TEST_F(UIManagerCharacters, OfflineTheOwnCharacterStandsLeftAndTheLevelsOpponentRight) {
    for (int32_t level : {1, 2, 3}) {
        StartOffline(level);
        ASSERT_TRUE(characters.dressed.contains(&Left()));
        EXPECT_TRUE(DressingOf(Left()).own);
        EXPECT_FALSE(DressingOf(Right()).own);
        EXPECT_EQ(DressingOf(Right()).character, levels.BotType(level)) << level;
        EXPECT_EQ(DressingOf(Right()).wear, kNoWear);
        EXPECT_EQ(ui->characterTypes, (std::array<int32_t, 2>{6, levels.BotType(level)}));
        EXPECT_EQ(ui->ownWear, characters.ownWear);
        EXPECT_EQ(ui->OpponentHandSprite(), "hand" + std::to_string(levels.BotType(level)) + ".svg");
        manager->ResetGame();
    }
}

TEST_F(UIManagerCharacters, TheTutorialOpponentIsCharacterFour) {
    board->SetUpBoard(7, 4242, 0);
    board->tutorial = true;
    manager->PreGameSetup(false);
    manager->StartTheGame();
    ui->GameStarted();
    EXPECT_EQ(DressingOf(Right()).character, 4);
    EXPECT_EQ(ui->characterTypes[1], 4);
}

TEST_F(UIManagerCharacters, TheOpponentStepsInFirstThenTheOwnAndAResetHidesBoth) {
    StartOffline(1);
    EXPECT_FALSE(Left().activeSelf);
    EXPECT_FALSE(Right().activeSelf);
    Step(18);  // 0.3 s
    EXPECT_FALSE(Left().activeSelf);
    EXPECT_TRUE(Right().activeSelf);
    Step(15);  // 0.55 s
    EXPECT_TRUE(Left().activeSelf);
    ui->ResetSceneObjs();
    EXPECT_FALSE(Left().activeSelf);
    EXPECT_FALSE(Right().activeSelf);

    ui->skipEnemySpawn = true;
    StartOffline(1);
    Step(40);
    EXPECT_TRUE(Left().activeSelf);
    EXPECT_FALSE(Right().activeSelf);
    EXPECT_FALSE(ui->skipEnemySpawn);  // once only
}

TEST_F(UIManagerCharacters, TheOnlineOpponentWearsItsVisualsOrNothingWhenTheyAreUnreadable) {
    struct Case {
        const char* visuals;
        int32_t character;
        WearSet wear;
    };
    for (const Case& c : {Case{"3,1,2,-1,0", 3, {1, 2, -1, 0}}, Case{"7,-1,-1,4,-1", 7, {-1, -1, 4, -1}},
                          Case{"", 0, kNoWear}, Case{"3,1,2", 0, kNoWear}, Case{"3,1,2,-1,0,5", 0, kNoWear},
                          Case{"3,1,x,-1,0", 0, kNoWear}, Case{"3, 1,2,-1,0", 0, kNoWear}}) {
        room.slaveProperties = PlayerProperties{{"elo", "1310"}};
        OnlineWithVisuals(true, c.visuals);
        EXPECT_EQ(DressingOf(Right()).character, c.character) << c.visuals;
        EXPECT_EQ(DressingOf(Right()).wear, c.wear) << c.visuals;
        EXPECT_EQ(ui->enemyWear, c.wear) << c.visuals;
        EXPECT_TRUE(DressingOf(Left()).own);
        manager->ResetGame();
    }
}

TEST_F(UIManagerCharacters, OnTheMirroredViewSlotZeroIsTheOpponentOnTheRight) {
    OnlineWithVisuals(false, "5,-1,3,-1,-1");
    // The master (player 1) is the opponent here: it stands right, and slot 0 is its.
    EXPECT_EQ(DressingOf(Right()).character, 5);
    EXPECT_EQ(ui->characters[0], &Right());
    EXPECT_EQ(ui->characters[1], &Left());
    EXPECT_EQ(ui->characterTypes, (std::array<int32_t, 2>{5, 6}));
    EXPECT_EQ(ui->OpponentHandSprite(), "hand5.svg");
    Step(20);  // slot 1 (the own character) steps in after 0.25 s
    EXPECT_TRUE(Left().activeSelf);
    EXPECT_FALSE(Right().activeSelf);
    ui->ResetSceneObjs();
    EXPECT_EQ(ui->characters[0], &Left());
    EXPECT_EQ(ui->characterTypes, (std::array<int32_t, 2>{6, 5}));
}

TEST_F(UIManagerCharacters, ReactionsPlayTheirClipsOnTheirSlot) {
    StartOffline(1);
    Step(40);
    struct Case {
        void (UIManager::*react)(int32_t);
        int32_t slot;
        const char* clip;
    };
    for (const Case& c : {Case{&UIManager::CharacterWin, 0, "CharacterWin"},
                          Case{&UIManager::CharacterLose, 1, "CharacterLose"},
                          Case{&UIManager::CharacterPunch, 0, "CharacterPunch"},
                          Case{&UIManager::CharacterAttack, 1, "CharacterAttack"},
                          Case{&UIManager::CharacterNudge, 0, "CharacterNudge"}}) {
        SceneObject& target = c.slot == 0 ? Left() : Right();
        SceneObject& other = c.slot == 0 ? Right() : Left();
        Step(120);  // back to idle
        ASSERT_EQ(Clip(target), "Squirrel");
        (ui.get()->*c.react)(c.slot);
        EXPECT_EQ(Clip(target), c.clip);
        EXPECT_EQ(Clip(other), "Squirrel") << c.clip;
    }
    ui->CharacterHurt(true);
    EXPECT_EQ(Clip(Right()), "CharacterHit");
    ui->CharacterHurt(false);
    EXPECT_EQ(Clip(Left()), "CharacterHit");
}

TEST_F(UIManagerCharacters, AThirdSentEmoteWithinTwoSecondsIsDroppedAndReceivedOnesCount) {
    StartOnline(true);
    Step(40);
    ui->SpawnEmote(0, 0, true);
    ui->SpawnEmote(1, 0, true);
    ui->SpawnEmote(2, 0, true);
    EXPECT_EQ(room.emotesSent, (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(Bubbles().size(), 2u);
    Tick(126);  // 2.1 s: the limit is free again, the bubbles are gone
    EXPECT_TRUE(Bubbles().empty());
    ui->SpawnEmote(5, 1, false);  // the opponent's
    ui->SpawnEmote(3, 0, true);
    ui->SpawnEmote(4, 0, true);
    EXPECT_EQ(room.emotesSent, (std::vector<int32_t>{0, 1, 3}));
    EXPECT_EQ(Bubbles().size(), 2u);
    // A received emote shows even with the limit reached.
    ui->SpawnEmote(6, 1, false);
    EXPECT_EQ(Bubbles().size(), 3u);
}

TEST_F(UIManagerCharacters, ABubbleRisesAboveTheSendersHeadFacingTheBoard) {
    StartOnline(true);
    Step(40);
    ui->SpawnEmote(1, 0, false);
    ui->SpawnEmote(6, 1, false);
    const std::vector<SceneObject*> bubbles = Bubbles();
    ASSERT_EQ(bubbles.size(), 2u);
    const Vec2 ownHead = HeadOf(Left()), otherHead = HeadOf(Right());
    const Vec2 own = bubbles[0]->WorldPosition(), other = bubbles[1]->WorldPosition();
    EXPECT_NEAR(own.x, ownHead.x + EmoteBubbles::kBubbleSide, 1e-4f);
    EXPECT_NEAR(own.y, ownHead.y + EmoteBubbles::kBubbleRise, 1e-4f);
    EXPECT_NEAR(other.x, otherHead.x - EmoteBubbles::kBubbleSide, 1e-4f);
    EXPECT_NEAR(other.y, otherHead.y + EmoteBubbles::kBubbleRise, 1e-4f);
    EXPECT_GT(bubbles[0]->scale.x, 0);
    EXPECT_LT(bubbles[1]->scale.x, 0);                // the opponent's bubble is mirrored
    EXPECT_LT(bubbles[1]->Find("Icon")->scale.x, 0);  // and a thumbs-up reads the right way round
    for (SceneObject* b : bubbles) EXPECT_LE(std::abs(b->rotation), EmoteBubbles::kBubbleTilt);
    // Emoting makes the character lean in.
    EXPECT_EQ(Clip(Left()), "CharacterAttack");

    // The other client: its own character (slot 1) is on the left, its bubble goes right.
    manager->ResetGame();
    StartOnline(false);
    Step(40);
    ui->SpawnEmote(2, 1, false);
    ASSERT_EQ(Bubbles().size(), 1u);
    EXPECT_NEAR(Bubbles()[0]->WorldPosition().x, HeadOf(Left()).x + EmoteBubbles::kBubbleSide, 1e-4f);
    EXPECT_GT(Bubbles()[0]->scale.x, 0);
}

TEST_F(UIManagerCharacters, TheTrayHoldsTheChosenEmotesOnlineAndIsHiddenOffline) {
    Prefs::FirstTimeSetup(store);
    store.SetInt(Prefs::Key(Prefs::CurrentEmotes, 2), 7);
    StartOnline(false);
    ui->ToggleRulesIngame(-1);
    EXPECT_TRUE(ui->emojiButton->activeSelf);
    EXPECT_FALSE(ui->emoteTray->activeSelf);
    ASSERT_TRUE(engine->CallOperation("UIManager.ToggleEmotes"));
    EXPECT_TRUE(ui->emoteTray->activeSelf);
    for (size_t i = 0; i < 4; ++i) EXPECT_TRUE(ui->emoteSlots[i]->activeSelf) << i;
    EXPECT_FALSE(ui->emoteSlots[4]->activeSelf);  // slot 4 starts empty
    // A press sends the slot's emote as the local player (player 2: slot 1) and closes the tray.
    ASSERT_TRUE(engine->CallOperation("UIManager.Emote2"));
    EXPECT_EQ(room.emotesSent, (std::vector<int32_t>{7}));
    EXPECT_FALSE(ui->emoteTray->activeSelf);
    ASSERT_EQ(Bubbles().size(), 1u);
    EXPECT_GT(Bubbles()[0]->WorldPosition().x, HeadOf(Left()).x);

    ui->ToggleRulesIngame(1);
    EXPECT_FALSE(ui->emojiButton->activeSelf);
}

TEST_F(UIManagerCharacters, TheEndScreenShowsTheOwnCharacterInTheResultsPose) {
    for (bool won : {true, false}) {
        StartOffline(1);
        ui->LaunchWinCanvas(won);
        SceneObject& shown = *end->character;
        EXPECT_FALSE(shown.activeSelf);
        Step(40);  // the end clip brings it in at 0.45 s
        EXPECT_TRUE(shown.activeSelf);
        EXPECT_TRUE(DressingOf(shown).own);
        EXPECT_EQ(characters.poses.at(&shown), won ? WinScript::kWinPose : WinScript::kLosePose);
        EXPECT_EQ(Clip(shown), won ? "CharacterWin" : "CharacterLose");
        manager->ResetGame();
        EXPECT_FALSE(shown.activeSelf);
    }
}

}  // namespace
}  // namespace turfswap::test
