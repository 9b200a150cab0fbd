/*
 * Runs a match from set-up to result in three modes: offline, in a room, and a filler match, which
 * is online without a room. PreGameSetup clears the state of the last match and StartTheGame opens
 * the first turn; after that the turn changes meet in VisualTurnChanged, which unlocks the input,
 * refreshes the screen and asks the computer or the tutorial for the next move. Results pass
 * through DeclareWinner, except that Concede sets the loss itself. The board's turn is the shared
 * state, and offline a second copy, offlineTurn, has to change along with it.
 */
#include "match/MoveManager.h"

#include "match/MatchCampaign.h"

#include "match/Analytics.h"
#include "match/CampaignLevels.h"
#include "match/MatchCharacters.h"
#include "match/MatchEvents.h"
#include "match/MatchRoom.h"
#include "match/MatchRules.h"
#include "match/MatchScreen.h"
#include "match/MatchTutorial.h"
#include "match/MatchView.h"
#include "match/SaveLoader.h"
#include "opponent/BotPlayer.h"
#include "opponent/FrameScheduler.h"
#include "profile/Prefs.h"
#include "rules/CustomRules.h"
#include "rules/Grid.h"
#include "rules/Services.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace turfswap {

MoveManager* MoveManager::instance = nullptr;
// Counted in milliseconds in spite of its name: SecondsLeft adds it to a server stamp, and the
// filler clock divides it by 1000.
int32_t MoveManager::secondsInTurn = MatchRules::kTurnMs;

namespace {
// Stands in until menus are set, and again after SetMenus(nullptr), so Menus() has an object to
// return and its callers need no null check.
NoMenus noMenus;
MatchMenus* menus = &noMenus;
}  // namespace

void MoveManager::SetMenus(MatchMenus* m) {
    menus = m ? m : &noMenus;
}

MatchMenus& MoveManager::Menus() {
    return *menus;
}

namespace {
constexpr float kTutorialMoveSeconds = 1.5f;
constexpr float kSleepingTurnSeconds = 1.5f;
constexpr int32_t kTutorialWinTarget = 15;
constexpr int32_t kSetUpWinTarget = 90;
constexpr float kCharUpdatesDecay = 0.15f;  // per unscaled second
constexpr int32_t kTutorialMoveStep = 2;    // the tutorial's step in which turns change
constexpr int32_t kHintLevels = 10;         // levels 0..9 show move hints
// The tutorial's scripted move of the opponent.
constexpr Move kTutorialMove{1, 0, 2, 0};

const char* TrueFalse(bool value) {
    return value ? "True" : "False";
}
}  // namespace

// self_ is a shared cell holding this object's address. Delayed calls keep a weak pointer to it,
// and the destructor empties it, so a call that fires later finds no controller to run on.
MoveManager::MoveManager(MoveManagerServices services)
    : s_(services), self_(std::make_shared<MoveManager*>(this)) {
    if (!instance) instance = this;
    // The first controller on a room hears its events.
    if (!s_.room.Events()) s_.room.SetEvents(this);
}

MoveManager::~MoveManager() {
    *self_ = nullptr;
    // A second controller on the same room, or one that never became the instance, must not unhook
    // the first, so both are cleared here only when they point to this object.
    if (s_.room.Events() == this) s_.room.SetEvents(nullptr);
    if (instance == this) instance = nullptr;
}

// ---- derived values ----

bool MoveManager::InFillerGame() {
    return static_cast<const MoveManager&>(*this).InFillerGame();
}

bool MoveManager::InFillerGame() const {
    return isOnline && !s_.room.InRoom();
}

bool MoveManager::InBotGame() const {
    return gameStarted && !isOnline && !gameOver;
}

bool MoveManager::PlayingQueuedMove() {
    return queuedMove.has_value();
}

// Takes the turn from the source that owns it in each mode. In a room the turn number maps to a
// player by its parity: turn 0 gives player 1, turn 1 gives player 2, turn 2 gives player 1 again.
int32_t MoveManager::Turn() const {
    if (!isOnline) return offlineTurn;
    // A filler match has no room: its turns are the board's.
    if (!s_.room.InRoom()) return s_.board.turn;
    if (!s_.room.HasTurnManager()) return 1;
    return s_.room.TurnNumber() % 2 + 1;
}

bool MoveManager::IsItMyTurn() const {
    if (isOnline && s_.room.InRoom()) return s_.room.IsMyTurn();
    return Turn() == OwnPlayerType();
}

// Offline the local side always counts as master; online the room decides, and Update lets just
// the master end a turn on time.
bool MoveManager::IsMaster() const {
    return !isOnline || s_.room.IsMasterClient();
}

int32_t MoveManager::OwnPlayerType() {
    return static_cast<const MoveManager&>(*this).OwnPlayerType();
}

int32_t MoveManager::OwnPlayerType() const {
    if (!isOnline) return ownOfflineType;
    // Fixed when the match started: the master role may pass to the other player later.
    return s_.room.HasTurnManager() ? s_.room.LocalPlayer() : 1;
}

int32_t MoveManager::OtherPlayerType() const {
    return OtherPlayer(OwnPlayerType());
}

// The result is in milliseconds. In a room it is the turn's length plus its start stamp minus the
// server's time: a length of 30000, a stamp of 100000 and a time of 112000 leave 18000. It goes
// below zero once the turn has run out. Offline there is no clock, so a constant comes back.
int32_t MoveManager::SecondsLeft() const {
    if (!isOnline) return 9999;
    if (InFillerGame()) return static_cast<int32_t>(std::lround(fillerTurnTimeLeft * 1000.0f));
    return secondsInTurn + turnStartStamp - s_.room.ServerTimestamp();
}

// The current target as a share of the starting one, less a small margin: 90 of 90 gives 0.999,
// and 45 of 90 gives 0.499.
float MoveManager::WinCondition() const {
    return static_cast<float>(winIntCond) / maxWinCond - 0.001f;
}

bool MoveManager::IsTutorial() const {
    return s_.board.tutorial;
}

// The order of the five numbers matters: character, head, body, hands, tail. The filler opponent's
// text in PreGameSetup has the same five places, with -1 in the last four.
std::string MoveManager::StoredVisuals(KeyValueStore& store) {
    return std::to_string(store.GetInt(Prefs::CurrentCharacter)) + "," +
           std::to_string(store.GetInt(Prefs::CurrentHead)) + "," +
           std::to_string(store.GetInt(Prefs::CurrentBody)) + "," +
           std::to_string(store.GetInt(Prefs::CurrentHands)) + "," +
           std::to_string(store.GetInt(Prefs::CurrentTail));
}

// ---- match flow ----

void MoveManager::PreGameSetup(bool online) {
    // Marks a new set-up. CallLater compares this number, so calls still waiting from the match
    // before do nothing.
    ++setUps_;
    isOnline = online;
    winIntCond = kSetUpWinTarget;
    maxWinCond = kSetUpWinTarget;
    ResetFillerGameTurnTimer();
    gameTime = 0;
    // A new match starts with nothing decided and nothing waiting.
    gameOver = false;
    winner = 0;
    visualGameWinner = 0;
    queuedMove.reset();
    turnChangePending = false;
    boardTurn_ = 0;
    movedTurn_ = -1;
    replayedMoves_ = 0;
    catchUpPending_ = false;
    sentMove_.reset();
    moveWaits_ = false;
    // The target set above is a placeholder. The tutorial has a fixed one, and other boards get
    // theirs from the grid's size through SetWinCondition(0).
    if (s_.board.tutorial) {
        winIntCond = kTutorialWinTarget;
        maxWinCond = kTutorialWinTarget;
    } else {
        SetWinCondition(0);
    }
    const std::string nickname = s_.store.GetString(Prefs::OwnNickName);
    fillerOpponent.reset();
    if (online && s_.room.InRoom()) {
        s_.screen.SetNames(s_.room.MasterName(), s_.room.SlaveName(), s_.room.MasterProperties(),
                           s_.room.SlaveProperties());
    } else if (online) {
        PlayerProperties own{{"elo", std::to_string(s_.store.GetInt(Prefs::OwnElo))}};
        own["visuals"] = StoredVisuals(s_.store);
        // Kept for the whole match, because DeclareWinner and ResetGame report the result under
        // this opponent's id.
        fillerOpponent = s_.room.FillerOpponent();
        PlayerProperties other{{"elo", std::to_string(fillerOpponent->elo)},
                               {"visuals", fillerOpponent->avatar + ",-1,-1,-1,-1"}};
        s_.screen.SetNames(nickname, fillerOpponent->name, own, other);
    } else {
        const int32_t level = s_.board.adventureIndex;
        // The tutorial and boards without a level show no opponent name. Otherwise the characters
        // service names the level's computer player when it is wired, and the level list does when
        // it is not.
        const std::string right = s_.board.tutorial || level < 0 ? ""
                                  : s_.characters ? s_.characters->Name(s_.levels.BotType(level))
                                                  : s_.levels.OpponentName(s_.levels.BotType(level));
        s_.screen.SetNames(nickname, right, std::nullopt, std::nullopt);
        ownOfflineType = 1;
        offlineTurn = 1;
    }
    // SetBotAdvantage has to come after this step: called earlier, its free moves would be wiped
    // here and its offline turn put back to player 1.
    freeMovesOnBot = 0;
}

void MoveManager::StartTheGame() {
    gameStarted = true;
    if (awaitingRejoin_) {
        awaitingRejoin_ = false;
        s_.view.LockControls(false);
    }
    desynced = false;
    const bool inRoom = isOnline && s_.room.InRoom();
    // Player 1 moves first: the room's turn begins now (turn 0 in a new room).
    if (inRoom) BeginOnlineTurn(s_.room.TurnNumber(), true);
    s_.screen.TurnChangeCompleted();
    // The board starts at the room's turn 0, player 1's: a client that comes back to the room
    // catches up with the room's turn from there.
    s_.board.turn = inRoom ? 1 : Turn();
    catchUpPending_ = inRoom && s_.room.JoinedTurn() > 0;
    s_.view.SetVisualTurn(s_.board.turn);
    // The swap is used up by one match. VisualTurnChanged is called directly because no move has
    // been made that would lead to it, and with gameStarted already true it goes on to ask the
    // computer for the opening move.
    if (InFillerGame() && s_.room.SwapStarterInFiller()) {
        s_.room.ClearSwapStarterInFiller();
        s_.board.turn = 2;
        s_.view.SetVisualTurn(2);
        VisualTurnChanged();
        // VisualTurnChanged hands winIntCond to the match rules, so the starting target is set
        // once more for the opening turn.
        SetWinCondition(0);
    }
    s_.analytics.Event("StartLevel", s_.board.adventureIndex);
    if (s_.events) s_.events->SetUp(s_.board, winIntCond);
    // What the room heard before the board was ready comes now.
    if (inRoom) s_.room.MatchStarted();
}

// Gives the computer the first turn. Both turn copies are set, since Turn() reads offlineTurn
// offline while the board and the view go by the board's turn. Zero or less leaves player 1 to
// begin.
void MoveManager::SetBotAdvantage(int32_t moves) {
    if (moves <= 0) return;
    offlineTurn = 2;
    s_.board.turn = 2;
    freeMovesOnBot = moves;
}

// Zero means the starting target for the grid's size. Setting both values together brings
// WinCondition back to its full share.
void MoveManager::SetWinCondition(int32_t target) {
    if (target == 0) target = MatchRules::StartWinTarget(Grid::width, Grid::heigth);
    winIntCond = target;
    maxWinCond = static_cast<float>(target);
}

void MoveManager::CheckWinners() {
    // The board asks after every move it made, before the turn passes: the mover is on turn.
    const Grid& board = s_.board;
    if (s_.events)
        s_.events->MoveMade(board.turn,
                            Move{board.startPos[0], board.startPos[1], board.endPos[0], board.endPos[1]});
    const TileCount counts = board.GetRealTileCount();
    const int32_t decided =
        MatchRules::Winner(counts, winIntCond, Grid::width * Grid::heigth, OwnPlayerType());
    // Zero means the match is still open.
    if (decided == 0) return;
    DeclareWinner(decided);
    if (s_.events) s_.events->Result(winner, counts);
}

// The first decision stands: later calls return at once, so a result is reported or recorded one
// time per match. The result screen is not opened here; the callers or the end of the playback see
// to that.
void MoveManager::DeclareWinner(int32_t player) {
    if (gameOver) return;
    gameOver = true;
    winner = player;
    const bool won = player == OwnPlayerType();
    s_.view.SetDidWonnered(won);
    if (isOnline) {
        // The opponent's id goes along in a filler match; in a room the text stays empty.
        s_.room.DeclareResult(player, InFillerGame() && fillerOpponent ? fillerOpponent->id : std::string());
        return;
    }
    const int32_t level = s_.board.adventureIndex;
    if (!won) {
        s_.analytics.Event("FailLevel", level);
        return;
    }
    if (level < 0 || s_.board.tutorial) return;
    s_.screen.ClearEndTurnTimeText();
    // The campaign keeps the wins and the unlocks by its own rules.
    if (s_.campaign) s_.campaign->RecordWin(level);
}

// Changes offlineTurn alone. PassTurn and SwitchTurn flip the board's turn themselves next to this
// call, and the two must not drift apart.
void MoveManager::OfflineMoveMade() {
    offlineTurn = OtherPlayer(offlineTurn);
    s_.log.Log("Offline move made");
}

void MoveManager::ResetFillerGameTurnTimer() {
    fillerTurnTimeLeft = static_cast<float>(secondsInTurn) / 1000.0f;
}

// Runs a member function without arguments after a delay, if the controller still exists and the
// match is still the same set-up. A call made during set-up 3 that fires during set-up 4 is
// dropped.
void MoveManager::CallLater(const char* name, float seconds, void (MoveManager::*operation)()) {
    std::weak_ptr<MoveManager*> owner = self_;
    // A call meant for an earlier set-up of the match never reaches a later one.
    s_.scheduler.CallAfter(name, seconds, [owner, operation, setUp = setUps_] {
        if (auto self = owner.lock(); self && *self && (*self)->setUps_ == setUp) ((*self)->*operation)();
    });
}

// The input stays locked from the end of the playback until VisualTurnChanged unlocks it, so no
// swap can be made by touch while the change is being shown.
void MoveManager::ChangeVisualTurnAfter(float seconds) {
    if (s_.events) s_.events->PlaybackEnded();
    s_.view.LockControls(true);
    turnChangePending = true;
    CallLater("VisualTurnChanged", seconds, &MoveManager::VisualTurnChanged);
}

// Expects the board's turn to be the new player's already. The view and the screen are brought up
// to date first, then the next mover is asked, and a queued move is played last.
void MoveManager::VisualTurnChanged() {
    turnChangePending = false;
    s_.view.LockControls(false);
    s_.view.ControlsTurnChanged();
    // In the tutorial, steps other than the turn-changing one end here. The input has been
    // unlocked above, so the player can go on with the instructions.
    if (s_.board.tutorial && Grid::Tutorial().Current() != kTutorialMoveStep) return;
    MatchRules::TurnChangeCompleted(winIntCond, s_.board.GetRealTileCount());
    s_.screen.TurnChangeCompleted();
    s_.view.SetVisualTurn(s_.board.turn);
    s_.log.Log("Vis turn changed" + std::to_string(Turn()) + " " + std::to_string(s_.view.VisualTurn()));
    s_.view.UpdateTileVisuals(true);
    s_.board.RigSpecials();
    s_.log.Log(std::string("filler ") + TrueFalse(InFillerGame()));
    if (s_.events) s_.events->TurnShown(s_.board.turn, winIntCond);

    // HandleDeadBoard comes last in the test because it acts: when it returns true it has already
    // scheduled a pass or a result, and asking the computer for a move would clash with that.
    if (!gameOver && gameStarted && !HandleDeadBoard()) {
        const bool local = s_.board.turn == OwnPlayerType();
        if (InFillerGame()) {
            if (!local && s_.bot) s_.bot->StartGettingAsyncMoves(true);
        } else if (!isOnline && Turn() != OwnPlayerType()) {
            if (s_.board.tutorial) {
                if (s_.tutorial) s_.tutorial->ClearInfoText();
                CallLater("MakeTutorialMove", kTutorialMoveSeconds, &MoveManager::MakeTutorialMove);
            } else if (s_.board.adventureIndex >= 0 && CustomRules::ComputerSkipsTurns(s_.board)) {
                // A sleeping computer makes no move, so the turn is handed back after a pause long
                // enough to see the effect.
                CallLater("SwitchTurn", kSleepingTurnSeconds, &MoveManager::SwitchTurn);
                s_.screen.SleepEffect();
            } else if (s_.bot) {
                s_.bot->StartGettingAsyncMoves(true);
            }
        }
        // The computer may play the local side too (demonstrations, headless runs).
        if (autoplay && local && s_.bot) s_.bot->StartGettingAsyncMoves(true);
    }
    if (queuedMove) PlayQueuedMove();
}

// Returns true when it has taken over the turn. If neither player can swap, the tiles decide the
// winner; if just the player on turn is stuck, the turn passes after a notice.
bool MoveManager::HandleDeadBoard() {
    // Online matches in a room keep their turn clock: a stuck turn runs out there.
    if (s_.board.tutorial || !MatchRules::NoAcceptedSwap(s_.board)) return false;
    if (!MatchRules::OtherCanMove(s_.board)) {
        const TileCount counts = s_.board.GetRealTileCount();
        s_.log.Log("No swap left for either player: the match ends on the tiles");
        DeclareWinner(MatchRules::StalemateWinner(counts));
        if (s_.events) s_.events->Result(winner, counts);
        s_.screen.ShowNotice("notice.noSwapsLeft");
        // Read after DeclareWinner, which has just stored the winner. The delay leaves the notice
        // on screen before the result covers it.
        CallLater(winner == OwnPlayerType() ? "LaunchWin" : "LaunchLose", kResultDelaySeconds,
                  winner == OwnPlayerType() ? &MoveManager::LaunchWin : &MoveManager::LaunchLose);
        return true;
    }
    if (isOnline && s_.room.InRoom()) return false;
    s_.log.Log("No swap left: the turn passes");
    s_.screen.ShowNotice("notice.turnPasses");
    CallLater("DeadBoardPass", kDeadBoardPassSeconds, &MoveManager::DeadBoardPass);
    return true;
}

void MoveManager::DeadBoardPass() {
    // Leaving a match does not change setUps_, so a pass scheduled before that can still arrive
    // here. The flags stop it from turning the board of a match that is no longer running.
    if (!gameStarted || gameOver) return;
    PassTurn();
}

void MoveManager::LaunchWin() {
    s_.screen.LaunchWinCanvas(true);
}

void MoveManager::LaunchLose() {
    s_.screen.LaunchWinCanvas(false);
}

// Hands the turn over without a move. The event is sent before the flip so that it names the
// player who passes, and the filler clock starts again for the next one.
void MoveManager::PassTurn() {
    if (!gameStarted || gameOver) return;
    if (s_.events) s_.events->Passed(s_.board.turn);
    s_.board.turn = OtherPlayer(s_.board.turn);
    if (!isOnline) OfflineMoveMade();
    ResetFillerGameTurnTimer();
    s_.view.StartShowingTurnChange(false);
    VisualTurnChanged();
    HintIfLocalTurn();
}

// Leaves hints out when the computer plays the local side, on the opponent's turn, and outside the
// first levels.
void MoveManager::HintIfLocalTurn() {
    const int32_t level = s_.board.adventureIndex;
    if (autoplay || s_.board.turn != OwnPlayerType() || level < 0 || level >= kHintLevels || !s_.bot) return;
    s_.log.Log("Getting helpers...");
    s_.bot->GetHelpersAfter(Prefs::waitTillHelp);
}

// Ends a sleeping computer's turn. It is scheduled from the offline branch of VisualTurnChanged,
// which is why it flips offlineTurn without asking for the mode.
void MoveManager::SwitchTurn() {
    if (!gameStarted || gameOver) return;
    s_.board.turn = OtherPlayer(s_.board.turn);
    s_.view.StartShowingTurnChange(false);
    OfflineMoveMade();
    VisualTurnChanged();
    HintIfLocalTurn();
}

void MoveManager::MakeTutorialMove() {
    s_.board.MakeMove(kTutorialMove[0], kTutorialMove[1], kTutorialMove[2], kTutorialMove[3]);
}

// Works from the counts it is given and leaves winner alone. With a target of 50, counts of 52 and
// 40 give 1, and 49 and 50 give 2. It is worked out anew on each call, so it can return to 0.
void MoveManager::UpdateVisualGameOverState(const TileCount& tiles) {
    if (tiles[0] >= winIntCond)
        visualGameWinner = 1;
    else if (tiles[1] >= winIntCond)
        visualGameWinner = 2;
    else
        visualGameWinner = 0;
}

void MoveManager::SendEmote(int32_t emote) {
    s_.room.SendEmote(emote);
}

// Offline this is the same as leaving: ResetGame saves a running level and no loss is recorded.
// Online the loss is set before the room is left, so that OnPlayerLeft and Update treat the match
// as over.
void MoveManager::Concede() {
    if (!isOnline) {
        ResetGame();
        return;
    }
    gameOver = true;
    winner = OtherPlayerType();
    s_.view.SetDidWonnered(false);
    if (s_.room.InRoom()) s_.room.LeaveRoom(false);
    s_.screen.LaunchWinCanvas(false);
}

void MoveManager::DeclareOwnWin() {
    DeclareWinner(OwnPlayerType());
    if (s_.events) s_.events->Result(winner, s_.board.GetRealTileCount());
}

// Going inactive changes nothing in the match; the win for an opponent's absence is given in
// OnPlayerLeft.
void MoveManager::OnPlayerActivityChanged(const std::string& name, bool inactive) {
    s_.log.Log("OnRelayPlayerActivityChanged() for " + name + " IsInactive: " + TrueFalse(inactive));
}

void MoveManager::OnPlayerLeft(const std::string& name) {
    s_.log.Log("The opponent " + name + " has left the room");
    // Leaving after the result (the winner going back to the menu) must not turn a loss into a
    // win, nor a countdown into a match that never began.
    if (s_.room.CountdownShowing()) return;
    if (!gameStarted || gameOver || !isOnline || !s_.room.InRoom()) return;
    DeclareOwnWin();
    s_.screen.LaunchWinCanvas(true);
}

// The order matters: saving and reporting need gameStarted, gameOver and isOnline as the match
// left them, and SceneReset clears all three at the end.
void MoveManager::ResetGame() {
    if (gameStarted && !isOnline && !gameOver) SaveCurrent();
    s_.screen.HideTurnNotice();
    s_.view.ClearQueue();
    s_.room.GetOwnRecords();
    // Leaving a running filler match counts as a win for the opponent, as it does in a room below.
    if (gameStarted && InFillerGame() && !gameOver)
        s_.room.DeclareResult(OtherPlayerType(), fillerOpponent ? fillerOpponent->id : std::string());
    if (isOnline && s_.room.InRoom() && !s_.room.CountdownShowing()) {
        // Leaving a running match gives it up: the room's board counts it for the other player
        // at once. After the result the room is left as a player who may still look back in.
        const bool running = gameStarted && !gameOver;
        if (running) s_.room.DeclareResult(OtherPlayerType(), std::string());
        s_.room.LeaveRoom(!running);
    }
    refusedMoves_ = 0;
    SceneReset();
}

// Clears the match flags before the scene is taken down, so an Update in between finds no running
// match. The view's mirror is undone before its objects are removed.
void MoveManager::SceneReset() {
    const bool wasOnline = isOnline;
    gameStarted = false;
    gameOver = false;
    if (wasOnline) s_.room.OnlineGameEnded();
    isOnline = false;
    s_.screen.ResetSceneObjs();
    s_.view.ResetFlip();
    s_.view.CleanViewObjects();
    s_.view.ClearFingers(false);
}

void MoveManager::SaveCurrent() {
    // The level number is the slot, the same one MatchStart looks up when the level is next set
    // up.
    s_.saves.SaveGame(s_.board.adventureIndex);
}

void MoveManager::RouteToConnectRoom(int32_t gridSize) {
    // Remembers the request while the room is not ready; Update then calls this again once it is.
    if (!s_.room.ReadyForSearch()) routeConnectWhenAvailable = true;
    // While the online badge is set, going online also unlocks the shop and the customizer. Both
    // locks are stored before the menus are told to refresh them.
    if (s_.store.GetInt(Prefs::Key(Prefs::Notification, kOnlineBadgeSector, kOnlineBadgeSub)) == 1) {
        Menus().RemoveBadge(kOnlineBadgeSector, kOnlineBadgeSub, -1);
        s_.store.SetInt(Prefs::ScriptedNotisWheel, 1);
        s_.store.SetInt(Prefs::Key(Prefs::UiAreasLocked, kShopWindow), 0);
        s_.store.SetInt(Prefs::Key(Prefs::UiAreasLocked, kCustomizerWindow), 0);
        s_.log.Log("Online play routed: the shop and the customizer open");
        Menus().RefreshLocks();
    }
    s_.room.ConnectToRoom(gridSize);
    // A negative stored count is taken as 0: -3 is reported as 0 and stored as 1. The event
    // carries the number of searches before this one.
    const int32_t times = std::max(0, s_.store.GetInt(Prefs::OnlineGameQueTimes));
    s_.analytics.Event("OnlineQueued", times);
    s_.store.SetInt(Prefs::OnlineGameQueTimes, times + 1);
}

void MoveManager::Update(float unscaledDt) {
    if (routeConnectWhenAvailable && s_.room.ReadyForSearch()) {
        // Cleared before the call, because RouteToConnectRoom sets it again if the room turns out
        // not to be ready.
        routeConnectWhenAvailable = false;
        RouteToConnectRoom(s_.room.WantedGridSize());
    }
    // Falls steadily and stops at zero: 0.3 is gone after two seconds.
    charUpdatesCount = std::max(0.0f, charUpdatesCount - kCharUpdatesDecay * unscaledDt);
    gameTime += unscaledDt;
    // One client watches the clock. If both did, each could pass the same expired turn and it
    // would change twice.
    if (!gameStarted || gameOver || !isOnline || !IsMaster()) return;
    if (InFillerGame()) {
        // A filler match has no server stamp, so its clock is counted down here from the frame
        // times.
        fillerTurnTimeLeft -= unscaledDt;
        if (fillerTurnTimeLeft < 0) TurnTimedOut();
    } else if (SecondsLeft() <= 0) {
        TurnTimedOut();
    }
}

void MoveManager::TurnTimedOut() {
    s_.log.Log("Turn timed out");
    if (s_.room.InRoom()) {
        s_.room.BeginTurn();
        // Starts the clock SecondsLeft reads afresh, so that the time which has just run out does
        // not end the new turn on the next frame as well.
        turnStartStamp = s_.room.ServerTimestamp();
    }
    s_.board.turn = OtherPlayer(s_.board.turn);
    ResetFillerGameTurnTimer();
    VisualTurnChanged();
}

// ---- BoardMatch ----

bool MoveManager::IsLocalTurnInRoom() {
    // The board asks after a move it made, before the turn passes: the mover is on turn. A
    // received move held during the playback is made when the room's turn may already be the
    // local player's; it must not go back as ours.
    // A move of the room's past, made again on coming back, is the room's already.
    return !replaying_ && s_.room.InRoom() && s_.board.turn == OwnPlayerType();
}

void MoveManager::SendMove(int32_t startX, int32_t startY, int32_t endX, int32_t endY) {
    // Stored before the turn is checked, so a move that has to wait is kept for sending later.
    sentMove_ = Move{startX, startY, endX, endY};
    // The room's turn is ours once the master begins it; a move made before (the master's
    // client slow, or away) waits for it instead of being refused as out of turn.
    if (!s_.room.IsMyTurn()) {
        moveWaits_ = true;
        s_.log.Log("Our move waits for the room to begin our turn");
        return;
    }
    s_.room.SendMove(*sentMove_, true);
}

int32_t MoveManager::WantedGridSize() {
    return s_.room.WantedGridSize();
}

bool MoveManager::SwapStarterInFiller() {
    return s_.room.SwapStarterInFiller();
}

// ---- BotMatch ----

bool MoveManager::PlaysForLocalPlayer() const {
    // True for room matches alone. While catching up is pending the board may be behind the room's
    // turn, so the computer must not choose a move from it yet.
    return autoplay && isOnline && s_.room.InRoom() && gameStarted && !gameOver && !catchUpPending_ &&
           s_.board.turn == OwnPlayerType();
}

bool MoveManager::MakeMove(const Move& move) {
    return s_.board.MakeMove(move[0], move[1], move[2], move[3]);
}

// ---- MatchValues ----

void MoveManager::ActivateLateGame() {
    s_.screen.ActivateLateGame();
}

}  // namespace turfswap
