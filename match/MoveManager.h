// The match controller: what kind of match runs (offline, online, filler),
// whose turn it is, the win target and its shrink, the computer's free
// opening moves, the visible turn change after each playback, the win check,
// concede and reset, and the per-frame turn clocks. The live board calls it
// after every move (as its BoardMatch), the board view when the playback of a
// move has ended, the computer as its BotMatch, saved games as MatchValues.
//
// A dead board: when the player on turn has no swap the rules accept, the
// turn passes to the other player with a short notice; when neither has one,
// the match ends on the tile counts (more tiles wins, equal counts go to
// player 1), the same way on both peers.
#pragma once

#include "match/MatchMenus.h"
#include "match/MatchRoom.h"
#include "match/MatchValues.h"
#include "match/PlayerData.h"
#include "opponent/BotMatch.h"
#include "rules/BoardOutlets.h"
#include "rules/BoardTypes.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace turfswap {

class Analytics;
class BotPlayer;
class CampaignLevels;
class DebugLog;
class FrameScheduler;
class Grid;
class KeyValueStore;
class MatchCampaign;
class MatchCharacters;
class MatchEvents;
class MatchScreen;
class MatchTutorial;
class MatchView;
class SaveLoader;

// What the match controller reaches, handed in by the wiring root.
struct MoveManagerServices {
    Grid& board;                            // the live board
    DebugLog& log;                          // debug log
    KeyValueStore& store;                   // stored settings
    FrameScheduler& scheduler;              // delayed calls, unscaled time
    MatchView& view;                        // the board view and input
    MatchScreen& screen;                    // the in-match interface
    MatchRoom& room;                        // the online side (stand-in until online play)
    Analytics& analytics;                   // analytics events
    SaveLoader& saves;                      // saved games of unfinished levels
    CampaignLevels& levels;                 // the adventure levels' records
    BotPlayer* bot = nullptr;               // the computer opponent; none in some tests
    MatchEvents* events = nullptr;          // the match log; none when nothing logs
    MatchCharacters* characters = nullptr;  // the character catalogue; none: the levels' opponent names
    MatchTutorial* tutorial = nullptr;      // the scripted tutorial; none outside the game scene
    MatchCampaign* campaign = nullptr;      // records won levels; none records nothing
};

class MoveManager final : public BoardMatch, public BotMatch, public MatchValues, public MatchRoomEvents {
public:
    static MoveManager* instance;
    // Length of an online or filler turn in milliseconds.
    static int32_t secondsInTurn;
    // Seconds between the last visible turn change and the pass of a dead board.
    static constexpr float kDeadBoardPassSeconds = 1.2f;
    // Seconds from the end of the last playback to the result screen.
    static constexpr float kResultDelaySeconds = 0.9f;
    // The online-play badge of the home window, raised by the wheel's first spin.
    static constexpr int32_t kOnlineBadgeSector = 2;
    static constexpr int32_t kOnlineBadgeSub = 6;
    // The windows the first routing to an online match opens: the shop and the customizer.
    static constexpr int32_t kShopWindow = 0;
    static constexpr int32_t kCustomizerWindow = 4;

    // The menus around the match; set by the wiring root (none: nothing to clear or refresh).
    static void SetMenus(MatchMenus* menus);
    static MatchMenus& Menus();

    int32_t winIntCond = 90;                   // current win target in tiles
    bool isOnline = false;                     // an online or filler match
    float gameTime = 0;                        // unscaled seconds since set-up
    bool gameOver = false;                     // a winner, or conceded
    int32_t visualGameWinner = 0;              // player whose visible count reached the target
    int32_t ownOfflineType = 1;                // the local player's number offline
    int32_t offlineTurn = 1;                   // the player to move offline
    std::optional<Move> queuedMove;            // a received online move waiting for the playback
    bool turnChangePending = false;            // a playback ended, its visible turn change not yet run
    float maxWinCond = 90;                     // the win target at the start
    int32_t freeMovesOnBot = 0;                // the computer's free opening moves (may go negative)
    int32_t turnStartStamp = 0;                // server time when the online turn began (ms)
    bool moveGot = false;                      // a turn-finished message arrived this turn
    std::optional<PlayerData> fillerOpponent;  // the leaderboard player posing as opponent
    bool routeConnectWhenAvailable = false;
    float charUpdatesCount = 0;     // rate limiter of avatar updates
    float fillerTurnTimeLeft = 30;  // seconds left in a filler turn
    bool gameStarted = false;       // a match started and not yet reset
    int32_t winner = 0;             // the decided winner (1, 2), 0 while none
    bool autoplay = false;          // the computer plays the local side too

    explicit MoveManager(MoveManagerServices services);
    ~MoveManager() override;
    MoveManager(const MoveManager&) = delete;
    MoveManager& operator=(const MoveManager&) = delete;

    // ---- derived values ----
    bool InFillerGame() override;       // isOnline and in no room
    bool InBotGame() const override;    // started, offline, not over
    bool PlayingQueuedMove() override;  // a received move waits
    int32_t Turn() const;               // the player to move
    bool IsItMyTurn() const;
    bool IsMaster() const;
    int32_t OwnPlayerType() override;
    int32_t OtherPlayerType() const;
    int32_t SecondsLeft() const;  // milliseconds, 9999 offline
    float WinCondition() const;   // winIntCond / maxWinCond - 0.001
    bool IsTutorial() const;
    // The stored character, head, body, hands and tail, as decimal numbers joined by ",".
    static std::string StoredVisuals(KeyValueStore& store);

    // ---- match flow ----
    void PreGameSetup(bool online);
    void StartTheGame();
    void SetBotAdvantage(int32_t moves) override;
    void SetWinCondition(int32_t target);
    void CheckWinners() override;
    void OfflineMoveMade() override;
    void ResetFillerGameTurnTimer() override;
    void ChangeVisualTurnAfter(float seconds);
    void VisualTurnChanged();
    void UpdateVisualGameOverState(const TileCount& tiles);
    void Concede();
    // Queues for an online match on an N x N board (the play-online controls): matchmaking
    // searches, and "OnlineQueued" goes to analytics with the times queued before. With the
    // room service not ready yet the search is asked for again once it is. The first routing
    // after the wheel's first spin (its online-play badge still up) clears that badge and
    // opens the shop and the customizer windows.
    void RouteToConnectRoom(int32_t gridSize);
    // The opponent left: the local player is declared the winner.
    void DeclareOwnWin();
    // Passes an emote of the local player to the opponent of an online match.
    void SendEmote(int32_t emote);
    void ResetGame();
    void SceneReset();
    void SaveCurrent();
    void MakeTutorialMove();
    void SwitchTurn();
    // The per-frame work, with the unscaled frame time.
    void Update(float unscaledDt);
    // Plugs in the match log (none: nothing logs).
    void SetEvents(MatchEvents* events) { s_.events = events; }
    MatchEvents* Events() const { return s_.events; }
    // Plugs in the campaign that records won levels (none: nothing is recorded).
    void SetCampaign(MatchCampaign* campaign) { s_.campaign = campaign; }

    // ---- BoardMatch ----
    int32_t FreeMovesOnBot() const override { return freeMovesOnBot; }
    void SetFreeMovesOnBot(int32_t moves) override { freeMovesOnBot = moves; }
    bool IsOnline() override { return isOnline; }
    bool IsLocalTurnInRoom() override;
    void SendMove(int32_t startX, int32_t startY, int32_t endX, int32_t endY) override;
    int32_t WantedGridSize() override;
    bool SwapStarterInFiller() override;

    // ---- BotMatch ----
    int32_t WinIntCond() const override { return winIntCond; }
    bool GameStarted() const override { return gameStarted; }
    bool GameOver() const override { return gameOver; }
    bool InFillerGame() const override;
    // With autoplay, on the local player's turn of an online match in a room.
    bool PlaysForLocalPlayer() const override;
    int32_t OwnPlayerType() const override;
    bool MakeMove(const Move& move) override;
    void PassTurn() override;

    // ---- MatchRoomEvents ----
    // The opponent gone inactive may come back within the room's time-to-live: the match
    // waits for it (its turns run out on the clock meanwhile).
    void OnPlayerActivityChanged(const std::string& name, bool inactive) override;
    // The opponent gone for good from a running online match ends it as the local player's
    // win, with the end screen at once; after the result, or during the match-found countdown,
    // it changes nothing.
    void OnPlayerLeft(const std::string& name) override;
    // A turn began: the master marks the player who does not move in it finished; the other
    // client catches up with a turn that ran out without a move. The turn clock restarts.
    void OnTurnBegins(int32_t turn) override;
    // Every player finished the turn: the master begins the next one.
    void OnTurnCompleted(int32_t turn) override;
    // An emote of the opponent shows on its character.
    void OnPlayerMove(int32_t player, int32_t turn, const std::vector<uint8_t>& message) override;
    // The opponent's move: made at once, or held until the running playback has ended. A move
    // the local rules refuse is a desync (see Desync).
    void OnPlayerFinished(int32_t player, int32_t turn, const std::vector<uint8_t>& message) override;
    // A move of the room's past after coming back to the room: made on the board at once,
    // without its playback, with the turns that ran out before it passed as the room's board
    // passed them. Once the past has all come (or at the first live event) the board catches
    // up with the room's turn and play goes on from there.
    void OnCachedMove(int32_t player, int32_t turn, const std::vector<uint8_t>& message) override;
    void OnCacheDelivered() override;
    // The room refused our move: it must not stand on our board. The match holds still, and
    // the room is joined again to rebuild the board from the room's moves; a match whose moves
    // are refused again and again ends as a desync (the server's board decides).
    void OnMoveRefused(const std::string& code) override;
    // The backend's decision of a desynced match.
    void OnServerResult(int32_t winner) override;
    // The match holds still until it is set up again on coming back to the room: no clock, no
    // moves, no playback, and nothing scheduled for it runs any more.
    void AwaitRejoin();
    // Held still for coming back to the room: the match goes on once it is set up again.
    bool AwaitingRejoin() const { return awaitingRejoin_; }
    // Times the room refused a move of ours in this match before it ends as a desync.
    static constexpr int32_t kMostRefusedMoves = 3;
    // Plays the received move held during the playback (the end of a visible turn change).
    void PlayQueuedMove();
    // The boards went out of step: the match stops here, nothing is declared, the room reports
    // it, and the backend's check of the room's moves decides.
    bool desynced = false;

    // ---- MatchValues ----
    void SetWinIntCond(int32_t target) override { winIntCond = target; }
    void ActivateLateGame() override;

private:
    // The player on turn has no accepted swap: pass, or end the match on the tiles.
    bool HandleDeadBoard();
    void DeadBoardPass();
    void DeclareWinner(int32_t player);
    void TurnTimedOut();
    // The online turn `turn` began (at the match start too: nothing to catch up then).
    void BeginOnlineTurn(int32_t turn, bool atStart);
    // Makes the opponent's received move on the live board; a refusal is a desync.
    void PlayReceivedMove(const Move& move, int32_t player);
    void Desync(const Move& move, int32_t player);
    // Passes the turns from the one the board stands at up to `turn` that ran out without a
    // move, as the room's board passed them.
    void CatchUpTo(int32_t turn);
    // After moves of the room's past: the board caught up with the room's turn and shown as it
    // stands, the computer (with autoplay) set going on the local turn.
    void FinishCatchUp();
    std::string PlayerName(int32_t player) const;
    void LaunchWin();
    void LaunchLose();
    // Move hints for the local player on turn, in the levels that show them.
    void HintIfLocalTurn();
    // Calls an operation of this controller after `seconds` of unscaled time, if it still exists.
    void CallLater(const char* name, float seconds, void (MoveManager::*operation)());

    MoveManagerServices s_;
    std::shared_ptr<MoveManager*> self_;
    uint32_t setUps_ = 0;           // match set-ups so far: what was scheduled for an earlier one is dropped
    int32_t boardTurn_ = 0;         // the room's turn the board has caught up with
    int32_t movedTurn_ = -1;        // the room's turn of the last move of its past made here
    int32_t replayedMoves_ = 0;     // moves of the room's past made since the set-up
    bool catchUpPending_ = false;   // the board still has to catch up with the room's turn
    bool replaying_ = false;        // a move of the room's past is being made: it is not sent
    bool awaitingRejoin_ = false;   // held still for coming back: the input stays locked until the set-up
    int32_t refusedMoves_ = 0;      // our moves the room refused in this match
    std::optional<Move> sentMove_;  // our last move sent to the room
    bool moveWaits_ = false;        // that move is made here and waits for the room's turn to be sent
};

}  // namespace turfswap
