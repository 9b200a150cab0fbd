// The match controller in a room of two, on a simulated server clock: the
// master's turn clock, the turn manager's begin and complete, a received move
// held during the playback, player numbers that stay put when the master role
// moves, a refused move as a desync, an opponent gone after the result, the
// room's moves made again on coming back to the room, and a move of ours that
// the room refused.
#include "match/MatchSetup.h"
#include "match/MoveManager.h"
#include "match/SaveLoader.h"
#include "profile/Prefs.h"
#include "protocol/MoveMessage.h"
#include "rules/SavedGameText.h"
#include "tests/match/MoveManagerFakes.h"
#include "tests/support/FakeRandom.h"

#include <gtest/gtest.h>

#include <map>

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
    // The board, its win target and its generator as one text.
    std::string Position() const { return SavedGameText::Build(*board, manager->winIntCond, *generator); }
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
    const int32_t target = manager->winIntCond;
    room.turnNumber = 1;
    manager->OnTurnBegins(1);
    EXPECT_EQ(room.marked, (std::vector<int32_t>{2, 1}));
    EXPECT_EQ(board->turn, 2) << "the turn passed once";
    EXPECT_EQ(manager->winIntCond, target);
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

TEST_F(MoveManagerOnline, OurMoveMadeBeforeTheRoomBeginsOurTurnWaitsForIt) {
    // The opponent's move is in, but the master has not begun our turn yet: the room would
    // refuse our move as out of turn, so it is held until the turn begins.
    StartInRoom(2, false);
    manager->OnPlayerFinished(1, 0, AcceptedMessage());
    ASSERT_EQ(board->turn, 2);
    const std::vector<uint8_t> ours = AcceptedMessage();
    ASSERT_TRUE(board->MakeMove(ours[1], ours[2], ours[3], ours[4]));
    EXPECT_TRUE(room.sent.empty()) << "room turn 0 is still player 1's";
    room.turnNumber = 1;
    manager->OnTurnBegins(1);
    ASSERT_EQ(room.sent.size(), 1u) << "sent once our turn began";
    EXPECT_EQ(board->turn, 1) << "our move stands: the turn is not taken for one that ran out";
    const Move sent = room.sent.back();
    manager->OnPlayerFinished(2, 1, MoveMessage::Move(sent[0], sent[1], sent[2], sent[3]));
    room.turnNumber = 2;
    manager->OnTurnBegins(2);
    EXPECT_EQ(room.sent.size(), 1u) << "and never sent twice";
}

TEST_F(MoveManagerOnline, QueueingSearchesCountsItsTimesAndWaitsForTheRoomService) {
    manager->RouteToConnectRoom(7);
    manager->RouteToConnectRoom(8);
    EXPECT_EQ(room.searches, (std::vector<int32_t>{7, 8}));
    using Event = std::pair<std::string, int32_t>;
    EXPECT_EQ(analytics.events, (std::vector<Event>{{"OnlineQueued", 0}, {"OnlineQueued", 1}}));
    // Asked before the room service is ready: asked again, once, as soon as it is.
    room.ready = false;
    manager->RouteToConnectRoom(9);
    manager->Update(0.016f);
    EXPECT_EQ(room.searches.size(), 3u);
    room.ready = true;
    manager->Update(0.016f);
    manager->Update(0.016f);
    EXPECT_EQ(room.searches, (std::vector<int32_t>{7, 8, 9, 9}));
    EXPECT_EQ(store.GetInt(Prefs::OnlineGameQueTimes), 4);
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
    manager->OnPlayerLeft("Bob");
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

TEST_F(MoveManagerOnline, ATurnTheServersClockEndsFirstPassesOnTheMastersBoardToo) {
    StartInRoom(1, true);
    room.turnNumber = 1;
    manager->OnTurnBegins(1);
    EXPECT_EQ(board->turn, 2);
    // A turn begun again (a late copy of the event) passes nothing more.
    manager->OnTurnBegins(1);
    EXPECT_EQ(board->turn, 2);
}

TEST_F(MoveManagerOnline, ComingBackMakesTheRoomsMovesOnAFreshBoardAsTheyWerePlayed) {
    // The match as it ran here, the master's: our move in turn 0, the opponent's in turn 1,
    // turn 2 run out on our clock, the opponent's move in turn 3, turns 4 and 5 run out.
    StartInRoom(1, true);
    const std::string start = Position();
    struct Cached {
        int32_t player, turn;
        std::vector<uint8_t> message;
    };
    std::vector<Cached> cache;
    std::map<int32_t, std::string> ended, begun;  // the board when turn N ended, had begun
    auto begin = [&](int32_t turn) {
        ended[turn - 1] = Position();
        room.turnNumber = turn;
        manager->OnTurnBegins(turn);
        begun[turn] = Position();
    };
    auto runOut = [&](int32_t turn) {
        ended[turn] = Position();
        room.serverTime += MoveManager::secondsInTurn;
        manager->Update(0.016f);
        room.turnNumber = turn + 1;
        manager->OnTurnBegins(turn + 1);
        begun[turn + 1] = Position();
    };
    const std::vector<uint8_t> first = AcceptedMessage();
    ASSERT_TRUE(board->MakeMove(first[1], first[2], first[3], first[4]));
    manager->VisualTurnChanged();
    cache.push_back({1, 0, first});
    for (int32_t turn : {1, 3}) {
        if (turn == 3)
            runOut(2);
        else
            begin(1);
        const std::vector<uint8_t> theirs = AcceptedMessage();
        manager->OnPlayerFinished(2, turn, theirs);
        manager->VisualTurnChanged();
        cache.push_back({2, turn, theirs});
        if (turn == 1) begin(2);
    }
    begin(4);
    runOut(4);
    runOut(5);
    ASSERT_FALSE(manager->desynced);
    ASSERT_EQ(room.sent.size(), 1u);

    for (int32_t joined : {1, 2, 3, 4, 5}) {
        SCOPED_TRACE("back at turn " + std::to_string(joined));
        board->SetUpBoard(7, 4242, 0);
        room.turnNumber = room.joinedTurn = joined;
        manager->PreGameSetup(true);
        manager->StartTheGame();
        ASSERT_EQ(Position(), start);
        const int begunBefore = room.begun;
        for (const Cached& c : cache)
            if (c.turn <= joined) manager->OnCachedMove(c.player, c.turn, c.message);
        if (joined == 5) {
            EXPECT_EQ(board->turn, 1) << "no turn passes before the room's past has all come";
        }
        manager->OnCacheDelivered();
        EXPECT_EQ(Position(), ended[joined]);
        EXPECT_EQ(room.sent.size(), 1u) << "a move of the past is not sent again";
        EXPECT_FALSE(manager->desynced);
        // Away when the room's turn got its move, the master missed the turn completing.
        const bool moved = joined == 1 || joined == 3;
        EXPECT_EQ(room.begun - begunBefore, moved ? 1 : 0) << "the master begins the turn after a moved one";
        // Play goes on: the next turn passes only when the last one ran out without a move.
        room.turnNumber = joined + 1;
        manager->OnTurnBegins(joined + 1);
        EXPECT_EQ(Position(), begun[joined + 1]);
    }
}

TEST_F(MoveManagerOnline, AMoveOfOursTheRoomRefusedIsUndoneByComingBackToTheRoom) {
    StartInRoom(1, true);
    const std::string start = Position();
    const int32_t target = manager->winIntCond;
    for (int32_t refused = 1; refused <= MoveManager::kMostRefusedMoves + 1; ++refused) {
        SCOPED_TRACE("refusal " + std::to_string(refused));
        const std::vector<uint8_t> own = AcceptedMessage();
        ASSERT_TRUE(board->MakeMove(own[1], own[2], own[3], own[4]));
        manager->ChangeVisualTurnAfter(0);  // its playback has ended
        manager->OnMoveRefused("turnOver");
        EXPECT_EQ(screen.notices.back(), "notice.moveRefused");
        EXPECT_TRUE(room.declared.empty());
        if (refused > MoveManager::kMostRefusedMoves) {
            // Refused again and again: the server's board decides, as for a desync.
            EXPECT_TRUE(manager->desynced);
            ASSERT_EQ(room.desyncs.size(), 1u);
            EXPECT_EQ(room.desyncs[0], (Move{own[1], own[2], own[3], own[4]}));
            EXPECT_EQ(room.rejoins, MoveManager::kMostRefusedMoves);
            break;
        }
        EXPECT_EQ(room.rejoins, refused);
        EXPECT_FALSE(manager->gameStarted) << "the match holds still until it is set up again";
        EXPECT_TRUE(view.locked);
        EXPECT_FALSE(manager->desynced);
        scheduler.AdvanceFrame(0.016f);
        EXPECT_EQ(manager->winIntCond, target) << "the refused move's turn change never runs";
        // Back in the room, the match is set up again without the move.
        board->SetUpBoard(7, 4242, 0);
        manager->PreGameSetup(true);
        manager->StartTheGame();
        manager->OnCacheDelivered();
        EXPECT_EQ(Position(), start);
        EXPECT_TRUE(manager->gameStarted);
        EXPECT_FALSE(view.locked);
    }
}

}  // namespace
}  // namespace turfswap::test
