// The match controller in a room of two, on a simulated server clock: the
// master's turn clock, the turn manager's begin and complete, a received move
// held during the playback, player numbers that stay put when the master role
// moves, a refused move as a desync, and an opponent gone after the result.
#include "match/MatchSetup.h"
#include "match/MoveManager.h"
#include "match/SaveLoader.h"
#include "protocol/MoveMessage.h"
#include "tests/match/MoveManagerFakes.h"
#include "tests/support/FakeRandom.h"

#include <gtest/gtest.h>

namespace turfswap::test {
namespace {

class MoveManagerOnline : public MoveManagerTest {
protected:
    void SetUp() override {
        MoveManagerTest::SetUp();
        Rewire([&](SceneParts& parts) { parts.random = &random; });
    }
    // A started match in a room as player `local`, the master role where the room says.
    void StartInRoom(int32_t local, bool master) {
        room.inRoom = true;
        room.localPlayer = local;
        room.master = master;
        board->SetUpBoard(7, 4242, 0);
        manager->PreGameSetup(true);
        manager->StartTheGame();
    }
    // The message of a swap the rules accept on the board as it stands.
    std::vector<uint8_t> AcceptedMessage() const {
        const Move move = board->AcceptedSwaps().at(0);
        return MoveMessage::Move(move[0], move[1], move[2], move[3]);
    }
    int Moves() const { return static_cast<int>(board->AcceptedSwaps().size()); }
    SeededRandom random{77};
};

TEST_F(MoveManagerOnline, MasterTimesOutATurnAfterThirtySecondsOfServerTime) {
    StartInRoom(1, true);
    ASSERT_EQ(manager->OwnPlayerType(), 1);
    // Turn 0 is player 1's: the master marks player 2 finished for it.
    EXPECT_EQ(room.marked, std::vector<int32_t>{2});
    room.serverTime += 29999;
    manager->Update(0.016f);
    EXPECT_EQ(room.begun, 0);
    EXPECT_EQ(manager->SecondsLeft(), 1);
    room.serverTime += 1;
    manager->Update(0.016f);
    EXPECT_EQ(room.begun, 1);
    EXPECT_EQ(board->turn, 2);
    // The next turn begins with a fresh clock; the master now marks itself for turn 1.
    room.turnNumber = 1;
    manager->OnTurnBegins(1);
    EXPECT_EQ(room.marked, (std::vector<int32_t>{2, 1}));
    EXPECT_EQ(manager->SecondsLeft(), 30000);
}

TEST_F(MoveManagerOnline, TheOtherClientCatchesUpWithATurnThatRanOut) {
    StartInRoom(2, false);
    room.serverTime += 60000;
    manager->Update(0.016f);
    EXPECT_EQ(room.begun, 0) << "only the master runs the clock";
    EXPECT_TRUE(room.marked.empty());
    ASSERT_EQ(board->turn, 1);
    room.turnNumber = 1;
    manager->OnTurnBegins(1);
    EXPECT_EQ(board->turn, 2);
    // A turn in which the move did arrive is not flipped again.
    const std::vector<uint8_t> own = AcceptedMessage();
    ASSERT_TRUE(board->MakeMove(own[1], own[2], own[3], own[4]));
    manager->OnPlayerFinished(2, 1, own);
    room.turnNumber = 2;
    manager->OnTurnBegins(2);
    EXPECT_EQ(board->turn, 1);
}

TEST_F(MoveManagerOnline, CompletedTurnIsBegunOnlyByTheMasterOfARunningMatch) {
    StartInRoom(1, true);
    manager->OnTurnCompleted(0);
    EXPECT_EQ(room.begun, 1);
    manager->gameOver = true;
    manager->OnTurnCompleted(1);
    EXPECT_EQ(room.begun, 1);
}

TEST_F(MoveManagerOnline, MoveArrivingDuringPlaybackIsMadeOnceAfterIt) {
    StartInRoom(2, false);
    const std::vector<uint8_t> message = AcceptedMessage();
    view.playing = true;
    manager->OnPlayerFinished(1, 0, message);
    ASSERT_TRUE(manager->queuedMove);
    EXPECT_EQ(board->turn, 1) << "nothing is made while the playback runs";
    EXPECT_FALSE(board->MakeMove(message[1], message[2], message[3], message[4]))
        << "the board refuses other moves while one is held";
    // The turn completes and the next (ours) begins while our playback still runs.
    room.turnNumber = 1;
    manager->OnTurnBegins(1);
    view.playing = false;
    manager->VisualTurnChanged();
    EXPECT_FALSE(manager->queuedMove);
    EXPECT_EQ(board->turn, 2);
    manager->VisualTurnChanged();
    EXPECT_EQ(board->turn, 2) << "the held move is made once";
    EXPECT_FALSE(manager->desynced);
    EXPECT_TRUE(room.sent.empty()) << "a received move is not sent back as ours";
}

TEST_F(MoveManagerOnline, MoveArrivingBeforeTheVisibleTurnChangeWaitsForIt) {
    // The room's board shrinks the win target right after each move; here that happens at
    // the visible turn change, a frame after the playback ends. A move made in between
    // would be judged against the old target: a win the server sees would go unseen.
    StartInRoom(2, false);
    const int32_t target = manager->winIntCond;
    manager->ChangeVisualTurnAfter(0);
    const std::vector<uint8_t> message = AcceptedMessage();
    manager->OnPlayerFinished(1, 0, message);
    EXPECT_TRUE(manager->queuedMove) << "held until the turn change has run";
    EXPECT_EQ(board->turn, 1);
    scheduler.AdvanceFrame(0.016f);
    EXPECT_FALSE(manager->queuedMove);
    EXPECT_EQ(board->turn, 2);
    EXPECT_EQ(manager->winIntCond, target - 1) << "the target shrank before the move was judged";
    EXPECT_FALSE(manager->desynced);
}

TEST_F(MoveManagerOnline, OwnMovesAndEmotesComingBackChangeNothing) {
    StartInRoom(1, true);
    const std::vector<uint8_t> message = AcceptedMessage();
    ASSERT_TRUE(board->MakeMove(message[1], message[2], message[3], message[4]));
    ASSERT_EQ(room.sent.size(), 1u);
    manager->OnPlayerFinished(1, 0, message);
    EXPECT_FALSE(manager->queuedMove);
    EXPECT_EQ(board->turn, 2);
    EXPECT_FALSE(manager->desynced);
    manager->OnPlayerMove(1, 0, MoveMessage::Emote(1, 4));
    manager->OnPlayerMove(2, 0, MoveMessage::Emote(2, 6));
    EXPECT_EQ(screen.emotes, (std::vector<std::pair<int32_t, int32_t>>{{6, 1}}));
}

TEST_F(MoveManagerOnline, PlayerNumbersStayWhenTheMasterRoleMoves) {
    StartInRoom(2, false);
    room.master = true;  // player 1 went inactive: the service hands the role on
    EXPECT_EQ(manager->OwnPlayerType(), 2);
    EXPECT_EQ(manager->OtherPlayerType(), 1);
    EXPECT_FALSE(manager->IsItMyTurn());
}

TEST_F(MoveManagerOnline, RefusedMoveIsADesyncThatDeclaresNothing) {
    struct Case {
        const char* what;
        std::vector<uint8_t> message;
        int32_t sender;
    };
    for (const Case& c : {Case{"cells far apart", MoveMessage::Move(0, 0, 3, 3), 1},
                          Case{"a move for the player not on turn", {}, 2}}) {
        SCOPED_TRACE(c.what);
        room.desyncs.clear();
        room.declared.clear();
        StartInRoom(c.sender == 1 ? 2 : 1, c.sender != 1);
        const std::vector<uint8_t> message = c.message.empty() ? AcceptedMessage() : c.message;
        const int before = Moves();
        manager->OnPlayerFinished(c.sender, 0, message);
        EXPECT_TRUE(manager->desynced);
        EXPECT_TRUE(manager->gameOver);
        EXPECT_EQ(room.desyncs.size(), 1u);
        EXPECT_TRUE(room.declared.empty());
        EXPECT_EQ(Moves(), before) << "the board is left as it was";
        EXPECT_EQ(board->turn, 1);
        // The backend's verdict ends the match on screen.
        manager->OnServerResult(1);
        EXPECT_EQ(manager->winner, 1);
        ASSERT_FALSE(screen.results.empty());
        EXPECT_EQ(screen.results.back(), manager->OwnPlayerType() == 1);
        manager->SceneReset();
    }
}

TEST_F(MoveManagerOnline, MalformedMoveMessagesAreDropped) {
    StartInRoom(2, false);
    for (const std::vector<uint8_t>& message :
         {std::vector<uint8_t>{2, 1, 1}, std::vector<uint8_t>{2, 1, 1, 1, 2, 9},
          std::vector<uint8_t>{7, 1}}) {
        manager->OnPlayerFinished(1, 0, message);
        EXPECT_FALSE(manager->desynced);
        EXPECT_FALSE(manager->queuedMove);
        EXPECT_EQ(board->turn, 1);
    }
}

TEST_F(MoveManagerOnline, OpponentGoneAfterTheResultDeclaresNothing) {
    StartInRoom(1, true);
    manager->DeclareOwnWin();
    ASSERT_EQ(room.declared.size(), 1u);
    manager->OnPlayerActivityChanged("Bob", true);
    EXPECT_EQ(room.declared.size(), 1u);
    EXPECT_TRUE(screen.results.empty());
}

TEST_F(MoveManagerOnline, OnlyPlayerTwoSeesTheBoardFlippedWhoeverIsMaster) {
    struct Case {
        int32_t local;
        bool master;
        int flips;
    };
    for (const Case& c : {Case{1, true, 0}, Case{2, false, 1}, Case{2, true, 1}, Case{1, false, 0}}) {
        SCOPED_TRACE(std::to_string(c.local) + (c.master ? " master" : ""));
        room.inRoom = true;
        room.localPlayer = c.local;
        room.master = c.master;
        view.flips = 0;
        MatchSetup setup(*manager, view, screen, room, levels, loader, scheduler, log, nullptr);
        Rewire([&](SceneParts& parts) { parts.setup = &setup; });
        ASSERT_TRUE(board->GameSetup(true, -1));
        EXPECT_EQ(view.flips, c.flips);
        EXPECT_EQ(manager->OwnPlayerType(), c.local);
        Rewire([](SceneParts& parts) { parts.setup = nullptr; });
        manager->SceneReset();
    }
}

}  // namespace
}  // namespace turfswap::test
